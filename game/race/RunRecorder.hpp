#pragma once
// Records every race of the race scene: the steering value the player's boat turns by on each
// physics step, the frame times and the seed, and a coarse track for the ghost. When the race ends
// the recording goes to the data folder (the last race, and the best win per level). Given a
// recording to replay instead, it feeds the boat the recorded steering, hands the frame loop the
// recorded frame times and starts the race on the recorded frame, so the race repeats exactly.
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "game/race/RunRecording.hpp"

class Boat;

class RunRecorder : public engine::Behaviour {
public:
    static inline engine::Ref<RunRecorder> instance;

    // Where finished races are saved; empty (the default, for tests) keeps them in memory only.
    static void SetFolder(const std::string& folder);
    static const std::string& folder();
    // The next race scenes replay this instead of recording; null goes back to recording.
    static void SetReplay(std::shared_ptr<const RunRecording> recording);
    static const RunRecording* replay();
    // The recording of the last race that ended (win or fail), in this process.
    static std::shared_ptr<const RunRecording> lastFinished();
    // The riding line of the level being raced; null before a level is built or for one without.
    static const TrackPath* CurrentCourse();

    // The player's boat calls this on each physics step with the steering value it is about to
    // turn by: recorded, or replaced by the recorded one.
    void SteerStep(const Boat& boat, float& value);
    // The frame time the loop should run the next frame with: the recorded one while replaying.
    double NextFrameTime(double fallback) const;

    const RunRecording& recording() const { return recording_; }
    bool replaying() const { return static_cast<bool>(replay_); }
    // Steps fed from the replay so far, and whether the replay ran out of recorded steps.
    size_t replayedSteps() const { return step_; }
    bool replayExhausted() const { return exhausted_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnFrame();
    void OnFrameInputDone();
    void OnRaceStart();
    void Finish(RunRecording::Result result);
    void Note(RunRecording::Event::Kind kind);
    void ReplayEvents();

    RunRecording recording_;
    std::shared_ptr<const RunRecording> replay_;
    int frameHook_ = 0, startHook_ = 0;
    uint32_t frames_ = 0;
    bool racing_ = false;
    double startTime_ = 0;
    size_t step_ = 0;
    size_t event_ = 0;
    bool exhausted_ = false;
};
