#pragma once
// A race scene for the tests: the session, the touch input and the bot names, with scripted input, and
// levels built from data (inline text or the shipped files) by the game's own level builder.
#include <functional>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/DataReader.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/builders/LevelBuilder.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/core/Names.hpp"
#include "game/core/User.hpp"
#include "game/levels/LevelData.hpp"
#include "game/levels/Stage.hpp"
#include "game/race/Boat.hpp"
#include "game/race/UserInput.hpp"
#include "support/EngineFixture.hpp"

namespace race_test {

class BoatRaceTest : public testing_support::EngineTest {
public:
    // Screen pixels of a viewport point (no camera: the whole screen is the viewport).
    static engine::Vector2 Pixels(float vx, float vy);

protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics::ResetSettings();
        engine::PlayerPrefs::DeleteAll();
        script = &engine::ScriptedInput::Install();
        RegisterRaceContent();
        engine::GameObject* go = engine::GameObject::Create("User");
        go->SetActive(false);
        session = go->AddComponent<HC::Core::User>();
        go->SetActive(true);
        input = engine::GameObject::Create("UserInput")->AddComponent<HC::Core::UserInput>();
        names = engine::GameObject::Create("Names")->AddComponent<Names>();
        names->maleNamesAsset.text = "Ari\nBo\nCy\nDan\nEd\nFin";
        session->userInput = input;
        session->namesDatabase = names;
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Input::SetBackend(nullptr);
        engine::Physics::ResetSettings();
    }

    // A level from inline text: {"kind": "Level", ...}.
    engine::GameObject* BuildLevel(const std::string& text) {
        auto data = engine::DataReader::FromString(text, "Test level.json");
        EXPECT_TRUE(data);
        if (!data) return nullptr;
        engine::GameObject* level = LevelBuilder::Build(*data, "Stages/Test");
        EXPECT_TRUE(level);
        return level;
    }
    // The level's own data, for measuring against its course.
    static LevelData ReadLevel(const std::string& text) {
        auto data = engine::DataReader::FromString(text, "Test level.json");
        return *LevelData::Read(*data, "Stages/Test");
    }

    // A straight run of `length` metres with the given objects (a JSON array's contents).
    static std::string Straight(float length, const std::string& objects = "", float finish = -1) {
        return R"({"kind": "Level", "track": {"width": 7, "pitch": 3, "pieces": [{"type": "straight", "length": )" +
               std::to_string(length) + R"(}]}, "start": {"at": 4}, "finish": {"at": )" +
               std::to_string(finish > 0 ? finish : length - 10) + R"(}, "objects": [)" + objects + "]}";
    }

    // Lets the boats start and settle on the water at the line, then starts the race.
    void StartRace(int settleFrames = 30) {
        Frames(settleFrames);
        session->RunGame();
    }
    Boat* player() const { return dynamic_cast<Boat*>(HC::Core::Player::user.get()); }
    // Frames until `done` answers true or `maxSeconds` of game time pass; false on time out.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    engine::ScriptedInput* script = nullptr;
    HC::Core::User* session = nullptr;
    HC::Core::UserInput* input = nullptr;
    Names* names = nullptr;
};

inline engine::Vector2 BoatRaceTest::Pixels(float vx, float vy) {
    return engine::Vector2(vx * 720.0f, vy * 1280.0f);
}

}  // namespace race_test
