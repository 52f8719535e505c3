#pragma once
// The figure the frame benchmarks print after their runs: the mean wall time of one whole frame of
// the loop (60 Hz steps) over many frames, in microseconds.
#include <chrono>

#include "engine/platform/AppLoop.hpp"

namespace bench {

inline double MeanFrameMicros(int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        engine::AppLoop::Frame(1.0 / 60.0);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

}  // namespace bench
