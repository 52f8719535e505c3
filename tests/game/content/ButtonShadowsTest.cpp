// The screens after a win in the real game, every frame as it is drawn: a button's drop shadow is drawn
// only while its button is, and no bigger than the button as it pops in (a Continue held back until its
// moment left a dark slab where it was to come).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/User.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIRaceReward.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

class ButtonShadowsTest : public testing_support::GameSessionTest {
protected:
    // Each shown shadow of a button that is not (yet) there at its full size, by the button's name.
    void CheckShadows() {
        UIManager* m = UIManager::instance.get();
        if (!m) return;
        for (ui::Button* b : m->GetComponentsInChildren<ui::Button>(true)) {
            Transform* parent = b->transform()->parent();
            if (!parent || !parent->gameObject()->activeInHierarchy()) continue;
            Transform* shadow = parent->Find(b->gameObject()->name + " Shadow");
            if (!shadow || !shadow->gameObject()->activeInHierarchy()) continue;
            auto* image = shadow->gameObject()->GetComponent<ui::Image>();
            if (!image || !image->enabled()) continue;
            const bool hidden = !b->gameObject()->activeSelf();
            const bool bigger = shadow->localScale().x > b->transform()->localScale().x + 0.01f;
            if (hidden || bigger)
                faults.insert(b->gameObject()->name + (hidden ? " (hidden)" : " (growing)"));
        }
    }
    // Looked at as each frame is about to be drawn: after LateUpdate and the late tweens.
    void SetUp() override {
        GameSessionTest::SetUp();
        hook_ = FrameHooks::Add(
            FrameHooks::Phase::LateTweens, [this] { CheckShadows(); }, 1000);
    }
    void TearDown() override {
        FrameHooks::Remove(hook_);
        GameSessionTest::TearDown();
    }
    void Run(int frames) { driver.Run(frames); }
    std::set<std::string> faults;
    int hook_ = -1;
};

}  // namespace

TEST_F(ButtonShadowsTest, NoShadowIsDrawnWithoutItsButtonOnTheScreensAfterAWin) {
    User::gameLoaded = false;
    SceneManager::LoadSceneImmediate(0);
    for (int race = 1; race <= 3; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        driver.RunUntil([] { return testing_support::ShownStartScreen() != nullptr; }, 60 * 60);
        ASSERT_TRUE(testing_support::ShownStartScreen()) << "no start screen";
        driver.Run(30);
        User* session = User::instance.get();
        session->RunGame();
        driver.Run(30);
        session->Win();
        Run(90);
        auto* finish = UIManager::GetModule<UIFinish>();
        ASSERT_TRUE(finish);
        if (auto* reward = finish->GetComponent<UIRaceReward>(); reward && !reward->taken())
            reward->Take(false);
        Run(60);
        finish->Complete();
        UIMetaFlow* flow = UIMetaFlow::instance.get();
        // Each screen is left once its way on has come, so every button's entrance is watched whole.
        for (int frame = 0; User::instance.get() == session && frame < 60 * 120; ++frame) {
            if (flow && flow->running() && flow->current() && frame % 240 == 239)
                if (const UIMetaFlow::Step* step = flow->current(); step->skip) step->skip();
            Run(1);
        }
    }
    EXPECT_TRUE(faults.empty()) << "shadows drawn without their button: " << [this] {
        std::string all;
        for (const std::string& f : faults)
            all += f + "; ";
        return all;
    }();
}
