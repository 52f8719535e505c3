#include "game/race/RunRecorder.hpp"

#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "game/core/User.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/Stage.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/race/GameManager.hpp"

using engine::FrameHooks;
using engine::Time;
using HC::Core::User;

namespace {

struct Shared {
    std::string folder;
    std::shared_ptr<const RunRecording> replay;
    std::shared_ptr<const RunRecording> last;
};
Shared& S() {
    static Shared s;
    return s;
}

// Before the window's event pump, so the frame is counted before anything in it can start the race.
constexpr int kCountPriority = -1000;
// After the interface has handled this frame's clicks: where a click on Play starts the race.
constexpr int kStartPriority = 1000;

uint32_t FreshSeed() {
    std::random_device device;
    const auto clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return device() ^ static_cast<uint32_t>(clock) ^ static_cast<uint32_t>(clock >> 32);
}

}  // namespace

void RunRecorder::SetFolder(const std::string& folder) {
    S().folder = folder;
}
const std::string& RunRecorder::folder() {
    return S().folder;
}
void RunRecorder::SetReplay(std::shared_ptr<const RunRecording> recording) {
    S().replay = std::move(recording);
}
const RunRecording* RunRecorder::replay() {
    return S().replay.get();
}
std::shared_ptr<const RunRecording> RunRecorder::lastFinished() {
    return S().last;
}

void RunRecorder::Awake() {
    instance = this;
    replay_ = S().replay;
    // The race must be a function of its seed from here on, so the generator is seeded before any
    // other object of the scene draws from it; pinned seeds (the autopilot) already are.
    if (replay_ && replay_->seedMode == RunRecording::SeedMode::RaceScene) {
        // The clocks, too, as they were: the boot before a played race took its own time.
        Time::SetClock(replay_->clock);
    }
    recording_.clock = Time::clock();
    if (replay_) {
        recording_.seedMode = replay_->seedMode;
        recording_.seed = replay_->seed;
        if (replay_->seedMode == RunRecording::SeedMode::RaceScene) engine::Random::InitState(replay_->seed);
    } else if (std::optional<uint32_t> pinned = engine::Random::pinnedSeed()) {
        recording_.seedMode = RunRecording::SeedMode::Process;
        recording_.seed = *pinned;
    } else {
        recording_.seedMode = RunRecording::SeedMode::RaceScene;
        recording_.seed = FreshSeed();
        engine::Random::InitState(recording_.seed);
    }
    frameHook_ = FrameHooks::Add(
        FrameHooks::Phase::PollInput, [this] { OnFrame(); }, kCountPriority);
    startHook_ = FrameHooks::Add(
        FrameHooks::Phase::PollInput, [this] { OnFrameInputDone(); }, kStartPriority);
}

void RunRecorder::Start() {
    User* session = User::instance.get();
    if (!session) return;
    session->onGameRunned.Add(this, [this] { OnRaceStart(); });
    session->onGameFinished.Add(this, [this] { Finish(RunRecording::Result::Win); });
    session->onGameFailed.Add(this, [this] { Finish(RunRecording::Result::Fail); });
    session->onRevive.Add(this, [this] {
        racing_ = true;
        Note(RunRecording::Event::Kind::Revive);
    });
    session->onGamePaused.Add(this, [this] { Note(RunRecording::Event::Kind::Pause); });
    session->onGameResume.Add(this, [this] { Note(RunRecording::Event::Kind::Resume); });
}

void RunRecorder::OnDestroy() {
    FrameHooks::Remove(frameHook_);
    FrameHooks::Remove(startHook_);
    frameHook_ = startHook_ = 0;
}

void RunRecorder::OnFrame() {
    ++frames_;
    recording_.frameTimes.push_back(Time::unscaledDeltaTimeAsDouble());
}

void RunRecorder::OnFrameInputDone() {
    if (!replay_) return;
    ReplayEvents();
    // A played race started on the frame its Play was pressed; the replay presses it on that frame.
    if (replay_->seedMode != RunRecording::SeedMode::RaceScene || racing_) return;
    User* session = User::instance.get();
    if (session && !session->gameStarted && frames_ == replay_->startFrame + 1) session->RunGame();
}

void RunRecorder::Note(RunRecording::Event::Kind kind) {
    // The frame it happened on; the replay does it at the end of that frame's input, as a click or
    // a key would have.
    recording_.events.push_back({frames_ > 0 ? frames_ - 1 : 0, kind});
}

void RunRecorder::ReplayEvents() {
    User* session = User::instance.get();
    while (session && event_ < replay_->events.size() && replay_->events[event_].frame + 1 <= frames_) {
        const RunRecording::Event e = replay_->events[event_++];
        if (e.frame + 1 < frames_) continue;  // already behind: the replay has gone its own way
        switch (e.kind) {
            case RunRecording::Event::Kind::Pause:
                if (session->gameIsRunning) session->PauseGame();
                break;
            case RunRecording::Event::Kind::Resume:
                if (!session->gameIsRunning && !session->gameWinned && !session->gameFailed)
                    session->ResumeGame();
                break;
            case RunRecording::Event::Kind::Revive:
                if (session->gameFailed) session->Revive();
                break;
        }
    }
}

double RunRecorder::NextFrameTime(double fallback) const {
    if (!replay_ || frames_ >= replay_->frameTimes.size()) return fallback;
    return replay_->frameTimes[frames_];
}

void RunRecorder::OnRaceStart() {
    racing_ = true;
    recording_.level = {};
    recording_.startFrame = frames_ > 0 ? frames_ - 1 : 0;
    startTime_ = Time::timeAsDouble();
    if (const HC::Core::StageManager* stages = HC::Core::StageManager::instance.get();
        stages && stages->currentStageData)
        recording_.level = HC::Core::StageManager::ResourceName(stages->currentStageData->path);
}

void RunRecorder::SteerStep(const Boat& boat, float& value) {
    if (!racing_) return;
    if (replay_) {
        if (step_ < replay_->steering.size())
            value = replay_->steering[step_];
        else
            exhausted_ = true;
    }
    if (recording_.steering.size() % RunRecording::kGhostEvery == 0) {
        RunRecording::GhostSample g;
        g.time = static_cast<float>(Time::timeAsDouble() - startTime_);
        g.position = boat.graphic ? boat.graphic->position() : boat.transform()->position();
        g.rotation = boat.graphic ? boat.graphic->rotation() : boat.transform()->rotation();
        recording_.ghost.push_back(g);
    }
    recording_.steering.push_back(value);
    ++step_;
}

void RunRecorder::Finish(RunRecording::Result result) {
    if (!racing_) return;
    racing_ = false;
    recording_.result = result;
    recording_.raceTime = Time::timeAsDouble() - startTime_;
    recording_.place = GameManager::instance ? GameManager::instance->userPlace : 0;
    auto done = std::make_shared<const RunRecording>(recording_);
    S().last = done;
    if (replay_ || S().folder.empty() || recording_.level.empty()) return;
    std::string error;
    if (!done->Save(S().folder + "/last.run", &error)) engine::Log::Warning("Recorded run: ", error);
    if (!done->won()) return;
    // The ghost races the best win on each level: keep this one if it is faster than a best that a
    // race could have run. One that none could (refused on reading, not a win, for another level,
    // riding off this course) is replaced by this real win.
    const TrackPath* course = CurrentCourse();
    if (std::string why = done->Implausible();
        !why.empty() || (course && !(why = done->OffCourse(*course)).empty())) {
        engine::Log::Warning("Recorded run: this win is not kept as the best: ", why);
        return;
    }
    const std::string best = RunRecording::BestPath(S().folder, recording_.level);
    std::string why;
    std::optional<RunRecording> previous = RunRecording::Load(best, &why);
    if (previous && !previous->won()) why = best + ": not a win";
    if (previous && previous->won() && previous->level != recording_.level)
        why = best + ": another level's run";
    if (previous && course && why.empty())
        if (std::string off = previous->OffCourse(*course); !off.empty()) why = best + ": " + off;
    if (previous && why.empty() && previous->raceTime <= done->raceTime) return;
    std::error_code ec;
    if (!why.empty() && std::filesystem::exists(best, ec))
        engine::Log::Warning("Recorded run: the best run kept there cannot stand, this win replaces it: ",
                             why);
    if (!done->Save(best, &error)) engine::Log::Warning("Recorded run: ", error);
}

const TrackPath* RunRecorder::CurrentCourse() {
    HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
    LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr;
    return trace ? trace->path.get() : nullptr;
}
