// Recorded runs: a race replayed from its recording ends exactly as it did, and a file that is cut
// short, from another version, damaged, for a level the game lacks, not a regular file, too large or
// holding values no race could have recorded is refused with a reason naming it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/drive/Autopilot.hpp"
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
        r.ghost.push_back({1.0f, {1, 2, 8}, {}});
        r.ghost.push_back({1.5f, {1, 2, 13}, {}});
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
    ASSERT_EQ(back->ghost.size(), r.ghost.size());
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

// Files with a valid checksum whose values no race could have recorded: each refused, with a reason.
TEST_F(RecordedRunTest, ImpossibleValuesAreRefusedWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        std::function<void(RunRecording&)> change;
        const char* reason;
    } cases[] = {
        {"a NaN frame time", [&](RunRecording& r) { r.frameTimes[3] = nan; },
         "frame 3 has an impossible time"},
        {"a negative frame time", [](RunRecording& r) { r.frameTimes[5] = -0.01; }, "frame 5"},
        {"an infinite frame time", [&](RunRecording& r) { r.frameTimes[6] = inf; }, "frame 6"},
        {"NaN steering", [&](RunRecording& r) { r.steering[10] = nan; }, "step 10 steers by"},
        {"steering beyond full lock", [](RunRecording& r) { r.steering[11] = 2; }, "step 11 steers by 2"},
        {"a fixed-step remainder that never runs out", [](RunRecording& r) { r.clock.accumulator = 1e300; },
         "fixed-step remainder"},
        {"a NaN clock", [&](RunRecording& r) { r.clock.time = nan; }, "game time"},
        {"a negative clock", [](RunRecording& r) { r.clock.unscaledTime = -5; }, "unscaled time"},
        {"a NaN time scale", [&](RunRecording& r) { r.clock.timeScale = nan; }, "time scale"},
        {"a start after the last frame", [](RunRecording& r) { r.startFrame = 401; }, "starts on frame 401"},
        {"events back in time",
         [](RunRecording& r) {
             r.events = {{200, RunRecording::Event::Kind::Pause}, {100, RunRecording::Event::Kind::Resume}};
         },
         "race event 1 goes back"},
        {"an event after the last frame",
         [](RunRecording& r) {
             r.events = {{5000, RunRecording::Event::Kind::Pause}};
         },
         "after the last frame"},
        {"a NaN ghost time", [&](RunRecording& r) { r.ghost[1].time = nan; },
         "ghost sample 1 has an impossible time"},
        {"ghost times going back", [](RunRecording& r) { r.ghost[2].time = 0.1f; }, "ghost sample 2"},
        {"a ghost out of the world", [](RunRecording& r) { r.ghost[1].position.x = 1e30f; },
         "out of the world"},
        {"an infinite ghost", [&](RunRecording& r) { r.ghost[1].position.y = -inf; }, "out of the world"},
        {"a ghost without a rotation",
         [](RunRecording& r) {
             r.ghost[0].rotation = {0, 0, 0, 0};
         },
         "no rotation"},
        {"more ghost samples than steps",
         [](RunRecording& r) {
             r.ghost.resize(r.steering.size() / RunRecording::kGhostEvery + 2, r.ghost.back());
         },
         "more ghost samples"},
        {"a win in no time", [](RunRecording& r) { r.raceTime = 0; }, "impossible race time 0"},
        {"a win in negative time", [](RunRecording& r) { r.raceTime = -1; }, "impossible race time -1"},
        {"a NaN race time", [&](RunRecording& r) { r.raceTime = nan; }, "impossible race time"},
        {"a negative place", [](RunRecording& r) { r.place = -3; }, "impossible place -3"},
        {"a ghost riding on after the finish", [](RunRecording& r) { r.ghost.back().time = 40; },
         "rides on after"},
    };
    for (const auto& c : cases) {
        RunRecording r = Sample();
        c.change(r);
        std::string error;
        EXPECT_FALSE(RunRecording::Decode(r.Encode(), &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(RunRecording::Decode(Sample().Encode(), &error)) << error;
}

// Counts that promise more than the file holds are refused before anything is made for them.
TEST_F(RecordedRunTest, CountsLargerThanTheFileAreRefused) {
    const std::string good = Sample().Encode();
    // The count of frame-time runs follows the header: tag, format, seed mode, seed, level, clocks,
    // start frame.
    const size_t frameRuns = 8 + 2 + 1 + 4 + 2 + Sample().level.size() + 5 * 8 + 4 + 4 + 8 + 4;
    for (uint32_t count : {0xFFFFFFFFu, 864000u, 5000u}) {
        std::string bytes = good;
        std::memcpy(bytes.data() + frameRuns, &count, 4);
        std::string error;
        EXPECT_FALSE(RunRecording::Decode(bytes, &error)) << count;
        EXPECT_NE(error.find("truncated"), std::string::npos) << count << ": " << error;
    }
}

// Only a regular file of a recording's size is read: a folder, a device, a named pipe (read, it would
// wait for a writer forever) and a sparse 1 GB file are refused at once, each naming itself.
TEST_F(RecordedRunTest, OnlyRegularFilesOfARecordingsSizeAreRead) {
    const std::string dir = testing::TempDir() + "/recorded-run-files-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder.run");
    ASSERT_EQ(mkfifo((dir + "/pipe.run").c_str(), 0600), 0);
    {
        std::ofstream big(dir + "/big.run", std::ios::binary);
        const std::string head = Sample().Encode();
        big.write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    std::filesystem::resize_file(dir + "/big.run", 1ull << 30);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir + "/folder.run", "folder.run: is a folder"},
        {dir + "/pipe.run", "pipe.run: is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {dir + "/big.run", "big.run: too large"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RunRecording::Load(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    std::filesystem::remove_all(dir);
}

// A replay ends within the race it recorded plus a margin, whatever the race does: a recording of a
// 3 s win whose steering leads nowhere (a resting finger, which takes 15 s to win this level) is a
// time-out after 13 s of game time, not a race that runs on for the ordinary limit.
TEST_F(RecordedRunTest, AReplayEndsWithinItsRecordedRaceAndAMargin) {
    RunRecording r = Sample();
    r.seedMode = RunRecording::SeedMode::Process;
    r.raceTime = 3;
    r.ghost.clear();
    r.frameTimes.clear();
    r.startFrame = 0;
    r.steering.assign(50, 0.0f);
    AutopilotOptions o;
    o.replay = std::make_shared<const RunRecording>(r);
    o.timeLimit = 120;
    EXPECT_EQ(o.RaceTimeLimit(), 3 + AutopilotOptions::kReplayMargin);
    const AutopilotReport report = Replay(o.replay);
    EXPECT_EQ(report.result, "timeout") << report.error;
    EXPECT_LE(report.race_time, 3 + AutopilotOptions::kReplayMargin + 0.1);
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
