// The ghost of the best win: it rides the recorded track, takes no part in the race (no body, no
// colliders, not ranked, unseen by the bots: the race goes exactly as without it) and reports the
// gap at the finish; the setting turns it off.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/DataReader.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/drive/Autopilot.hpp"
#include "game/levels/LevelData.hpp"
#include "game/race/Boat.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GhostBoat.hpp"
#include "game/race/RunRecorder.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

std::shared_ptr<const TrackPath> LevelCourse(const std::string& level) {
    std::optional<DataReader> data = Resources::Load(level);
    if (!data) return nullptr;
    std::optional<LevelData> read = LevelData::Read(*data, level);
    return read ? std::make_shared<const TrackPath>(read->path) : nullptr;
}

class GhostTest : public testing_support::RaceRunTest {
protected:
    void SetUp() override {
        RaceRunTest::SetUp();
        // Of this process alone: other test programs (other builds too) share the temporary folder.
        folder = testing::TempDir() + "/ghost-test-" + std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        RunRecorder::SetFolder(folder);
    }
    void TearDown() override {
        RunRecorder::SetFolder("");
        std::filesystem::remove_all(folder);
        RaceRunTest::TearDown();
    }
    static void Fresh() { testing_support::FreshRace(); }
    struct Seen {
        bool ghostRode = false, ghostRanked = false, ghostHasPhysics = false, finished = false;
        float closest = 1e9f;
        double gap = 0;
        std::string gapText;
    };
    AutopilotReport Race(uint32_t seed, bool ghostOn, Seen* seen = nullptr) {
        Fresh();
        ComfortSettings::Set(ComfortSettings::Switch::Ghost, ghostOn);
        AutopilotOptions o;
        o.seed = seed;
        o.level = "Stages/Stage 1";
        o.timeLimit = 120;
        o.onFrame = [seen](int) {
            GhostBoat* ghost = GhostBoat::instance.get();
            if (!seen || !ghost || !ghost->riding()) return;
            seen->ghostRode = true;
            if (ghost->finished && !seen->finished) {
                seen->finished = true;
                seen->gap = ghost->gap;
                if (ghost->gapText) seen->gapText = ghost->gapText->text;
            }
            seen->ghostHasPhysics = seen->ghostHasPhysics ||
                                    !ghost->GetComponentsInChildren<Collider>(true).empty() ||
                                    !ghost->GetComponentsInChildren<Rigidbody>(true).empty();
            if (GameManager* race = GameManager::instance)
                for (const Ref<Boat>& b : race->allBoats)
                    if (b && b->gameObject() == ghost->gameObject()) seen->ghostRanked = true;
            if (auto* me = dynamic_cast<Boat*>(HC::Core::Player::user.get()))
                seen->closest = std::min(
                    seen->closest, (me->graphic->position() - ghost->transform()->position()).magnitude());
        };
        return RunAutopilot(o);
    }
    std::string folder;
};

}  // namespace

TEST_F(GhostTest, RidesTheBestWinWithoutTouchingTheRace) {
    // The first win leaves the best run; with no best there is no ghost.
    Seen none;
    const AutopilotReport best = Race(1, true, &none);
    ASSERT_EQ(best.result, "win") << best.error;
    EXPECT_FALSE(none.ghostRode);
    ASSERT_TRUE(std::filesystem::exists(RunRecording::BestPath(folder, "Stages/Stage 1")));

    // Another race on the level: the ghost rides along, through the same boats' water, and changes
    // nothing: the race is the one run without it, boat for boat.
    Seen with;
    const AutopilotReport withGhost = Race(4, true, &with);
    EXPECT_TRUE(with.ghostRode);
    EXPECT_FALSE(with.ghostHasPhysics);
    EXPECT_FALSE(with.ghostRanked);
    EXPECT_LT(with.closest, 1.0f) << "it shares the start line with the player";
    EXPECT_TRUE(with.finished);
    EXPECT_NEAR(with.gap, best.race_time - withGhost.race_time, 0.05);
    EXPECT_EQ(with.gapText, GhostBoat::GapText(with.gap));

    Seen without;
    const AutopilotReport noGhost = Race(4, false, &without);
    EXPECT_FALSE(without.ghostRode) << "switched off";
    EXPECT_EQ(withGhost.ToJson(false), noGhost.ToJson(false));
}

// A best run that no race could have run is never ridden nor kept: the next real win replaces it.
// Each of these would have stayed the best before (faster than the real win, or refused unread as
// "faster"), and a NaN time made the ghost read past its track.
TEST_F(GhostTest, AnImpossibleBestIsReplacedByARealWin) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto fake = [] {
        RunRecording r;
        r.level = "Stages/Stage 1";
        r.result = RunRecording::Result::Win;
        r.place = 1;
        r.raceTime = 4;
        r.startFrame = 10;
        r.frameTimes.assign(300, 1.0 / 60.0);
        r.steering.assign(200, 0.0f);
        for (int i = 0; i < 20; ++i)
            r.ghost.push_back({0.2f * static_cast<float>(i), {0, 0.5f, 3.0f * static_cast<float>(i)}, {}});
        return r;
    };
    const struct {
        const char* what;
        std::function<void(RunRecording&)> change;
    } cases[] = {
        {"a race time of -1", [](RunRecording& r) { r.raceTime = -1; }},
        {"a race time of 0", [](RunRecording& r) { r.raceTime = 0; }},
        {"NaN times",
         [&](RunRecording& r) {
             r.raceTime = nan;
             for (auto& g : r.ghost)
                 g.time = nan;
         }},
        {"poses off the course",
         [](RunRecording& r) {
             for (auto& g : r.ghost)
                 g.position.x = 2000;
         }},
        {"a loss", [](RunRecording& r) { r.result = RunRecording::Result::Fail; }},
        {"another level's run", [](RunRecording& r) { r.level = "Stages/Stage 2"; }},
    };
    const std::string path = RunRecording::BestPath(folder, "Stages/Stage 1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunRecording r = fake();
        c.change(r);
        std::filesystem::create_directories(folder);
        {
            std::ofstream f(path, std::ios::binary | std::ios::trunc);
            f << r.Encode();
        }
        Seen seen;
        const AutopilotReport won = Race(1, true, &seen);
        ASSERT_EQ(won.result, "win") << won.error;
        EXPECT_FALSE(seen.ghostRode);
        std::string error;
        std::optional<RunRecording> best = RunRecording::Load(path, &error);
        ASSERT_TRUE(best) << error;
        EXPECT_TRUE(best->won());
        EXPECT_EQ(best->level, "Stages/Stage 1");
        EXPECT_NEAR(best->raceTime, won.race_time, 0.05);
        const std::shared_ptr<const TrackPath> course = LevelCourse("Stages/Stage 1");
        ASSERT_TRUE(course);
        EXPECT_EQ(best->OffCourse(*course), "");
    }
    // The same fake, on the course and sound, is a best like any other: ridden, and kept over a
    // slower win.
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << fake().Encode();
    }
    Seen seen;
    ASSERT_EQ(Race(1, true, &seen).result, "win");
    EXPECT_TRUE(seen.ghostRode);
    std::string error;
    std::optional<RunRecording> best = RunRecording::Load(path, &error);
    ASSERT_TRUE(best) << error;
    EXPECT_EQ(best->raceTime, 4);
}

// A NaN time never walks the ghost off its track, whatever the track holds.
TEST_F(GhostTest, PosesStayOnTheTrackForAnyTime) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RunRecording run;
    run.ghost = {{0, {0, 0, 0}, {}}, {1, {0, 0, 10}, {}}, {2, {2, 0, 20}, {}}};
    for (double t :
         {nan, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 1e300})
        EXPECT_TRUE(std::isfinite(GhostBoat::PoseAt(run, t).position.z)) << t;
    RunRecording scrambled = run;
    scrambled.ghost[1].time = static_cast<float>(nan);
    scrambled.ghost[2].time = -5;
    for (double t : {nan, -1.0, 0.5, 1.5, 3.0}) {
        const Vector3 p = GhostBoat::PoseAt(scrambled, t).position;
        EXPECT_TRUE(std::isfinite(p.z)) << t;
        EXPECT_LE(p.z, 20.0f) << t;
        EXPECT_GE(p.z, 0.0f) << t;
    }
}

TEST_F(GhostTest, PosesFollowTheTrackAndTheGapReadsAheadOrBehind) {
    RunRecording run;
    run.ghost = {{0, {0, 0, 0}, {}}, {1, {0, 0, 10}, {}}, {2, {2, 0, 20}, {}}};
    const struct {
        double t;
        Vector3 expected;
    } cases[] = {{-1, {0, 0, 0}},   {0, {0, 0, 0}},  {0.5, {0, 0, 5}},
                 {1.5, {1, 0, 15}}, {2, {2, 0, 20}}, {9, {2, 0, 20}}};
    for (const auto& c : cases) {
        const Vector3 p = GhostBoat::PoseAt(run, c.t).position;
        EXPECT_NEAR((p - c.expected).magnitude(), 0, 1e-5f) << "t " << c.t;
    }
    EXPECT_EQ(GhostBoat::GapText(0.85), "0.85 s ahead of your best");
    EXPECT_EQ(GhostBoat::GapText(-1.5), "1.50 s behind your best");
    EXPECT_EQ(GhostBoat::GapText(0.001), "Level with your best");
}
