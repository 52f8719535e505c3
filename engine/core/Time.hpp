#pragma once
#include <cstdint>

namespace engine {

// Frame clocks, in seconds. deltaTime is scaled by timeScale (and is fixedDeltaTime inside FixedUpdate);
// the unscaled clock keeps running at time scale 0.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
    // The frame time exactly as the loop was given it (recorded runs replay it bit for bit).
    static double unscaledDeltaTimeAsDouble() { return unscaledDelta_; }
    static float fixedDeltaTime() { return fixedDelta_; }
    static void set_fixedDeltaTime(float v);
    static float fixedUnscaledDeltaTime() { return fixedDelta_; }
    static float timeScale() { return timeScale_; }
    static void set_timeScale(float v);
    static float maximumDeltaTime() { return maxDelta_; }
    static void set_maximumDeltaTime(float v);
    static float time();
    static double timeAsDouble() { return inFixedStep_ ? fixedTime_ : time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static float timeSinceLevelLoad() { return static_cast<float>(time_ - levelLoadTime_); }
    // The loop's own clock: wall time in a window, simulated time headless (so runs repeat exactly).
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static double realtimeSinceStartupAsDouble() { return unscaledTime_; }
    static int frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }
    static uint64_t fixedStepCount() { return fixedSteps_; }

    // Driven by the frame runner.
    static void BeginFrame(double unscaledDt);
    static void BeginFixedStep();
    static void EndFixedStep();
    static bool HasPendingFixedStep();
    static void MarkLevelLoaded() { levelLoadTime_ = time_; }
    static void Reset();

    // The clocks between two frames, to be put back exactly: a replayed race starts its scene with
    // the clocks (and the fixed-step remainder) the recorded one had.
    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0, accumulator = 0, levelLoadTime = 0;
        float timeScale = 1;
        int frameCount = 0;
        uint64_t fixedSteps = 0;
    };
    static Clock clock() {
        return {time_,          unscaledTime_, fixedTime_,  accumulator_,
                levelLoadTime_, timeScale_,    frameCount_, fixedSteps_};
    }
    static void SetClock(const Clock& c) {
        time_ = c.time;
        unscaledTime_ = c.unscaledTime;
        fixedTime_ = c.fixedTime;
        accumulator_ = c.accumulator;
        levelLoadTime_ = c.levelLoadTime;
        timeScale_ = c.timeScale;
        frameCount_ = c.frameCount;
        fixedSteps_ = c.fixedSteps;
    }

private:
    static inline double unscaledDelta_ = 0, delta_ = 0, time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    static inline double accumulator_ = 0, levelLoadTime_ = 0;
    static inline float fixedDelta_ = 0.02f, timeScale_ = 1.0f, maxDelta_ = 1.0f / 3.0f;
    static inline int frameCount_ = 0;
    static inline bool inFixedStep_ = false;
    static inline uint64_t fixedSteps_ = 0;
};

}  // namespace engine
