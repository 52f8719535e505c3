// Whole races on every shipped level, one test per level: a resting finger rides the slide, the
// field starts apart and races to the line. Headless with fixed seeds, so each race repeats exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/User.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/levels/LevelData.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

std::optional<LevelData> Read(const std::string& level) {
    auto data = Resources::Load(level);
    return data ? LevelData::Read(*data, level) : std::nullopt;
}

class LevelRaceTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }
    static void Fresh() { testing_support::FreshRace(); }
    static AutopilotReport Race(AutopilotOptions o) {
        Fresh();
        o.level = GetParam();
        o.timeLimit = 150;
        return RunAutopilot(o);
    }
};

// With no input at all the player's boat rides the slide through every bend up to the level's first
// ramp flight (or to the finish): never off the water's side, never below the slide, alive there
// unless a deadly block in the racing line wrecked it first (the slide itself never does).
TEST_P(LevelRaceTest, ARestingFingerRidesTheSlideToTheFirstRamp) {
    const std::optional<LevelData> level = Read(GetParam());
    ASSERT_TRUE(level);
    float until = level->finish.at;
    for (const LevelObject& o : level->objects)
        if (o.kind == "ramp") until = std::min(until, o.place.at - 2);
    bool reached = false;
    float worstOff = 0;
    AutopilotOptions o;
    o.seed = 1;
    o.driver = AutopilotOptions::Driver::None;
    o.onFrame = [&](int) {
        const Boat* boat = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        if (!boat || reached || boat->isDead() || !boat->onCourse()) return;
        if (boat->courseDistance >= until) {
            reached = true;
            return;
        }
        // How far the boat is outside the tube: beside it, or under the riding line.
        const TrackFrame f = level->path.Sample(boat->courseDistance);
        const Vector3 rel = boat->transform()->position() - f.position;
        const float below = -Vector3::Dot(rel, f.up());
        const float beside = std::fabs(boat->courseLateral) - f.width * 0.5f;
        worstOff = std::max({worstOff, below, beside});
    };
    AutopilotReport r = Race(o);
    std::string cause;
    for (const AutopilotReport::BoatEntry& b : r.boats)
        if (!b.bot) cause = b.cause;
    EXPECT_TRUE(reached || r.result == "win" || cause == "deadly") << r.Summary() << ", " << cause;
    EXPECT_LT(worstOff, 0.5f) << "the boat left the slide before " << until << " m";
}

// The field starts on the level's own start places, apart: nobody is wrecked in the first seconds,
// and on the opening levels at least half of the bots race on to the line after the player's finish.
TEST_P(LevelRaceTest, TheFieldStartsApartAndRacesToTheLine) {
    int levelNumber = 0;
    const std::vector<std::string> levels = RaceableLevels();
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == GetParam()) levelNumber = static_cast<int>(i) + 1;
    for (uint32_t seed : {1u, 2u, 3u}) {
        AutopilotOptions o;
        o.seed = seed;
        // The opening levels are watched until the field is home; later ones only for their starts.
        o.watchAfterWin = levelNumber <= 5 ? 40 : 0;
        AutopilotReport r = Race(o);
        ASSERT_TRUE(r.ended()) << r.Summary();
        int bots = 0, finished = 0;
        for (const AutopilotReport::BoatEntry& b : r.boats) {
            if (!b.bot) continue;
            ++bots;
            finished += b.finished ? 1 : 0;
            // Crashes the start could cause: boats shot off an overlap at once, punches while the field
            // is still together. A bot spread down the course reaches the first ramp in about 4 s with
            // a harder group's quicker hull; what its flight does is the course's business.
            if (b.died_at) {
                EXPECT_GE(*b.died_at, 3.0) << b.name << " seed " << seed;
                if (b.cause == "punched") {
                    EXPECT_GE(*b.died_at, 5.0) << b.name << " seed " << seed;
                }
            }
        }
        std::printf("level %d seed %u: %s, place %d, bots finished %d of %d\n", levelNumber, seed,
                    r.result.c_str(), r.place, finished, bots);
        ASSERT_GT(bots, 0);
        if (levelNumber <= 5 && r.result == "win") {
            EXPECT_GE(2 * finished, bots) << "seed " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelRaceTest, ::testing::ValuesIn(RaceableLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.find_last_of('/') + 1);
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Keeping to the middle of the slide and nothing else is enough to finish the first two levels; from
// the third on, obstacles stand in the middle.
TEST(CenterDriverTest, FinishesTheFirstTwoStages) {
    for (const char* level : {"Stages/Stage 1", "Stages/Stage 2"}) {
        testing_support::FreshRace();
        AutopilotOptions o;
        o.seed = 1;
        o.level = level;
        o.driver = AutopilotOptions::Driver::Center;
        AutopilotReport r = RunAutopilot(o);
        EXPECT_EQ(r.result, "win") << r.Summary();
    }
    testing_support::ResetEngine();
    PlayerPrefs::DeleteAll();
}

}  // namespace

namespace {

// A seeded race on the opening level: at every frame the game camera is clear of the slide's shell
// (nothing solid between the boat and it, nothing solid at its near plane) and outside the rider.
TEST(RaceCameraTest, StaysOutOfTheSlideAndTheRider) {
    testing_support::FreshRace();
    int frames = 0, blocked = 0, inShell = 0, inRider = 0;
    AutopilotOptions o;
    o.seed = 1;
    o.level = "Stages/Stage 1";
    o.onFrame = [&](int) {
        const auto* cameras = HC::Core::CameraManager::instance.get();
        auto* boat = dynamic_cast<Boat*>(HC::Core::Player::user.get());
        const auto* session = HC::Core::User::instance.get();
        if (!cameras || !cameras->mainCamera || !boat || boat->isDead() || !session ||
            !session->gameIsRunning)
            return;
        const int solid = LayerMask::GetMask({"Wall", "Floor"});
        const Vector3 eye = cameras->mainCamera->transform()->position();
        const Vector3 from = boat->transform()->position() + Vector3::up() * 0.5f;
        const Vector3 to = eye - from;
        ++frames;
        if (to.magnitude() > 0.01f && Physics::Raycast(from, to.normalized(), to.magnitude(), solid))
            ++blocked;
        if (Physics::CheckSphere(eye, cameras->mainCamera->nearClipPlane, solid)) ++inShell;
        if (boat->look->stickman && boat->look->stickman->activeInHierarchy())
            for (auto* r : boat->look->stickman->GetComponentsInChildren<Renderer>())
                if (r->bounds().Contains(eye)) ++inRider;
    };
    AutopilotReport r = RunAutopilot(o);
    EXPECT_TRUE(r.ended()) << r.Summary();
    EXPECT_GT(frames, 600);
    EXPECT_EQ(blocked, 0) << "frames with the slide between the boat and the camera, of " << frames;
    EXPECT_EQ(inShell, 0) << "frames with the camera inside the slide's shell, of " << frames;
    EXPECT_EQ(inRider, 0) << "frames with the camera inside the rider, of " << frames;
    testing_support::ResetEngine();
    PlayerPrefs::DeleteAll();
}

}  // namespace
