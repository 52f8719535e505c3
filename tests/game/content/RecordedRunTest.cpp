// Recorded runs: a race replayed from its recording ends exactly as it did, and a file that is cut
// short, from another version, damaged or for a level the game lacks is refused with a reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/content/Autopilot.hpp"
#include "game/race/RunRecorder.hpp"
#include "game/race/RunRecording.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class RecordedRunTest : public testing_support::RaceRunTest {
protected:
    static void Fresh() { testing_support::FreshRace(); }
    static AutopilotReport Race(std::optional<uint32_t> seed, const std::string& level,
                                std::function<void(int)> onFrame = {}) {
        Fresh();
        if (!seed) Random::PinSeeds(std::nullopt);
        AutopilotOptions o;
        o.seed = seed;
        o.level = level;
        o.onFrame = std::move(onFrame);
        o.timeLimit = 120;
        return RunAutopilot(o);
    }
    static AutopilotReport Replay(std::shared_ptr<const RunRecording> recording) {
        Fresh();
        AutopilotOptions o;
        o.replay = std::move(recording);
        o.timeLimit = 120;
        return RunAutopilot(o);
    }
    static void ExpectSameRace(const AutopilotReport& a, const AutopilotReport& b) {
        EXPECT_EQ(a.result, b.result);
        EXPECT_EQ(a.place, b.place);
        EXPECT_EQ(a.race_time, b.race_time);
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.ToJson(false), b.ToJson(false));
    }

    static RunRecording Sample() {
        RunRecording r;
        r.seed = 42;
        r.level = "Stages/Stage 1";
        r.startFrame = 90;
        r.frameTimes.assign(400, 1.0 / 60.0);
        r.frameTimes[7] = 0.0213;
        for (int i = 0; i < 300; ++i)
            r.steering.push_back(i < 100 ? 0.0f : 0.001f * static_cast<float>(i));
        r.ghost.push_back({0.5f, {1, 2, 3}, {0, 0.5f, 0, 0.8660254f}});
        r.result = RunRecording::Result::Win;
        r.place = 2;
        r.raceTime = 31.25;
        r.clock.time = 4.25;
        r.clock.accumulator = 0.0125;
        r.clock.frameCount = 255;
        return r;
    }
};

}  // namespace

// Three levels and seeds: the autopilot's race, recorded, then played again from the file's bytes.
TEST_F(RecordedRunTest, ReplayRepeatsTheRecordedRace) {
    const struct {
        uint32_t seed;
        const char* level;
    } cases[] = {{1, "Stages/Stage 1"}, {3, "Stages/Stage 2"}, {11, "Stages/Stage 3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const AutopilotReport recorded = Race(c.seed, c.level);
        ASSERT_TRUE(recorded.ended()) << recorded.result << " " << recorded.error;
        std::shared_ptr<const RunRecording> run = RunRecorder::lastFinished();
        ASSERT_TRUE(run);
        EXPECT_EQ(run->level, c.level);
        EXPECT_EQ(run->seed, c.seed);
        EXPECT_EQ(run->won(), recorded.result == "win");
        EXPECT_EQ(run->place, recorded.place);
        EXPECT_GT(run->steering.size(), 100u);
        // Through the file format, as --replay reads it.
        std::string error;
        std::optional<RunRecording> decoded = RunRecording::Decode(run->Encode(), &error);
        ASSERT_TRUE(decoded) << error;
        const AutopilotReport replayed = Replay(std::make_shared<const RunRecording>(*decoded));
        ExpectSameRace(recorded, replayed);
    }
}

// A played race is not pinned to a seed: it draws one when its scene loads and keeps it, and the
// replay starts the race on the frame the player pressed Play.
TEST_F(RecordedRunTest, ReplayRepeatsARaceThatSeededItself) {
    const AutopilotReport recorded = Race(std::nullopt, "Stages/Stage 1");
    ASSERT_TRUE(recorded.ended()) << recorded.result << " " << recorded.error;
    std::shared_ptr<const RunRecording> run = RunRecorder::lastFinished();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->seedMode, RunRecording::SeedMode::RaceScene);
    EXPECT_EQ(recorded.seed, run->seed);
    const AutopilotReport replayed = Replay(run);
    ExpectSameRace(recorded, replayed);
}

// The player paused the race (Escape) and took it up again a second later: the replay pauses and
// resumes on the same frames, so the race still ends the same.
TEST_F(RecordedRunTest, ReplayPausesWhereThePlayerPaused) {
    int racingFrames = 0;
    const AutopilotReport recorded = Race(2, "Stages/Stage 1", [&](int) {
        const HC::Core::User* session = HC::Core::User::instance.get();
        if (!session || !session->gameStarted || session->gameWinned || session->gameFailed) return;
        auto* script = dynamic_cast<ScriptedInput*>(Input::backend());
        if (++racingFrames == 200 || racingFrames == 260) script->KeyPress(script->frame(), KeyCode::Escape);
    });
    ASSERT_TRUE(recorded.ended()) << recorded.result << " " << recorded.error;
    std::shared_ptr<const RunRecording> run = RunRecorder::lastFinished();
    ASSERT_TRUE(run);
    ASSERT_EQ(run->events.size(), 2u);
    EXPECT_EQ(run->events[0].kind, RunRecording::Event::Kind::Pause);
    EXPECT_EQ(run->events[1].kind, RunRecording::Event::Kind::Resume);
    std::string error;
    std::optional<RunRecording> decoded = RunRecording::Decode(run->Encode(), &error);
    ASSERT_TRUE(decoded) << error;
    ASSERT_EQ(decoded->events.size(), 2u);
    EXPECT_EQ(decoded->events[1].frame, run->events[1].frame);
    ExpectSameRace(recorded, Replay(std::make_shared<const RunRecording>(*decoded)));
}

TEST_F(RecordedRunTest, EncodingKeepsEveryField) {
    const RunRecording r = Sample();
    const std::string bytes = r.Encode();
    // Runs of equal values are stored once: 400 frames in two runs, 100 still steps in one.
    EXPECT_LT(bytes.size(), 200u * 8 + 300u);
    std::string error;
    std::optional<RunRecording> back = RunRecording::Decode(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->level, r.level);
    EXPECT_EQ(back->startFrame, r.startFrame);
    EXPECT_EQ(back->frameTimes, r.frameTimes);
    EXPECT_EQ(back->steering, r.steering);
    ASSERT_EQ(back->ghost.size(), 1u);
    EXPECT_EQ(back->ghost[0].position, r.ghost[0].position);
    EXPECT_EQ(back->ghost[0].rotation.w, r.ghost[0].rotation.w);
    EXPECT_EQ(back->result, r.result);
    EXPECT_EQ(back->place, r.place);
    EXPECT_EQ(back->raceTime, r.raceTime);
    EXPECT_EQ(back->clock.time, r.clock.time);
    EXPECT_EQ(back->clock.accumulator, r.clock.accumulator);
    EXPECT_EQ(back->clock.frameCount, r.clock.frameCount);
}

TEST_F(RecordedRunTest, BadFilesAreRefusedWithAReason) {
    const std::string good = Sample().Encode();
    std::string otherVersion = good;
    otherVersion[8] = 9;  // the format number follows the 8-byte tag
    std::string damaged = good;
    damaged[good.size() - 8] ^= 0x20;  // inside the race time
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a recorded run"},
        {"another file", "PNG\r\n\x1a\n and more", "not a recorded run"},
        {"cut after the tag", good.substr(0, 9), "truncated"},
        {"cut in the steering", good.substr(0, good.size() / 2), "truncated"},
        {"cut before the checksum", good.substr(0, good.size() - 2), "truncated"},
        {"another version", otherVersion, "another version"},
        {"damaged", damaged, "damaged"},
        {"trailing bytes", good + "x", "after the end"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RunRecording::Decode(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(RecordedRunTest, FilesOnDiskNameThemselvesInTheirErrors) {
    // Of this process alone: other test programs (other builds too) share the temporary folder.
    const std::string dir = testing::TempDir() + "/recorded-run-test-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/run.run";
    std::string error;
    ASSERT_TRUE(Sample().Save(path, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_TRUE(RunRecording::Load(path, &error));
    EXPECT_FALSE(RunRecording::Load(dir + "/missing.run", &error));
    EXPECT_NE(error.find("missing.run"), std::string::npos) << error;
    std::filesystem::resize_file(path, 20);
    EXPECT_FALSE(RunRecording::Load(path, &error));
    EXPECT_NE(error.find("run.run: the file ends early"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST_F(RecordedRunTest, ARecordingForALevelTheGameLacksIsRefused) {
    RunRecording r = Sample();
    r.level = "Stages/Stage 999";
    const AutopilotReport report = Replay(std::make_shared<const RunRecording>(r));
    EXPECT_FALSE(report.ended());
    EXPECT_NE(report.error.find("Stages/Stage 999"), std::string::npos) << report.error;
}
