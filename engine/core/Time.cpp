#include "engine/core/Time.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

namespace engine {

float Time::deltaTime() {
    return inFixedStep_ ? fixedDelta_ : static_cast<float>(delta_);
}
float Time::time() {
    return static_cast<float>(inFixedStep_ ? fixedTime_ : time_);
}

void Time::set_fixedDeltaTime(float v) {
    if (!(v > 0.0f)) {
        Log::Warning("Time: fixedDeltaTime must be above 0, keeping ", fixedDelta_);
        return;
    }
    fixedDelta_ = v;
}

void Time::set_timeScale(float v) {
    if (!(v >= 0.0f)) {
        Log::Warning("Time: timeScale cannot be negative or NaN, keeping ", timeScale_);
        return;
    }
    timeScale_ = v;
}

void Time::set_maximumDeltaTime(float v) {
    if (v > 0.0f) maxDelta_ = v;
}

void Time::BeginFrame(double unscaledDt) {
    unscaledDt = std::max(0.0, unscaledDt);
    frameCount_++;
    unscaledDelta_ = unscaledDt;
    unscaledTime_ += unscaledDt;
    // The scaled step is capped, which also caps the number of fixed steps a slow frame can owe.
    delta_ = std::min(unscaledDt * timeScale_, static_cast<double>(maxDelta_));
    time_ += delta_;
    accumulator_ += delta_;
}

// A hair of tolerance so that a frame time equal to the fixed step always gives exactly one step.
bool Time::HasPendingFixedStep() {
    return accumulator_ + 1e-7 >= fixedDelta_;
}

void Time::BeginFixedStep() {
    inFixedStep_ = true;
    accumulator_ = std::max(0.0, accumulator_ - fixedDelta_);
    fixedTime_ += fixedDelta_;
    fixedSteps_++;
}

void Time::EndFixedStep() {
    inFixedStep_ = false;
}

void Time::Reset() {
    unscaledDelta_ = delta_ = time_ = unscaledTime_ = fixedTime_ = accumulator_ = levelLoadTime_ = 0;
    fixedDelta_ = 0.02f;
    timeScale_ = 1.0f;
    maxDelta_ = 1.0f / 3.0f;
    frameCount_ = 0;
    inFixedStep_ = false;
    fixedSteps_ = 0;
}

namespace {
// The clocks at zero, as a fresh process starts them: the fixed steps keep their phase to the frames.
[[maybe_unused]] const bool registered = Statics::Add("Time", Statics::Order::Engine, [] { Time::Reset(); });
}  // namespace

}  // namespace engine
