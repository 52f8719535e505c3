#pragma once
// The frame of a game scene for tests of screens and services, made by the game's own builders: the
// session (shipped settings and database, time manager) and the canvas with its screen registry and
// black fade; the audio service on request. A test adds the screens it is about with Screen<T>().
// Tests that include this link game_ui (which stands on game_builders).
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/builders/GameServices.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/ui/GameCanvas.hpp"
#include "game/ui/UIManager.hpp"
#include "support/EngineFixture.hpp"

namespace testing_support {

class GameTest : public EngineTest {
protected:
    HC::Core::User* session = nullptr;
    UIManager* ui = nullptr;
    engine::GameObject* canvasGo = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
        session = BuildSession();
        ui = BuildCanvas();
        canvasGo = ui->gameObject();
    }
    void TearDown() override { EngineTest::TearDown(); }

    // The game's audio service with the shipped sounds (silent under the dummy driver).
    HC::Core::AudioHandler* BuildAudioRig() { return BuildAudio(); }

    // A screen module of type T under the canvas, inactive until shown, registered with the registry.
    template <class T>
    T* Screen(const std::string& name) {
        engine::GameObject* go =
            engine::GameObject::Create<engine::ui::RectTransform>(name, canvasGo->transform());
        go->SetActive(false);
        auto* group = go->AddComponent<engine::ui::CanvasGroup>();
        T* s = go->AddComponent<T>();
        s->canvas = group;
        ui->modules.emplace_back(s);
        // The fade stays over every screen, as in the game.
        if (ui->cameraBlackFade) ui->cameraBlackFade->transform()->SetAsLastSibling();
        return s;
    }
};

}  // namespace testing_support
