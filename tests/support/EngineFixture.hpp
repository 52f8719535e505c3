#pragma once
// A clean engine for each test: no scenes, no behaviours, no routines, clocks at zero.
#include <gtest/gtest.h>

#include "engine/core/FrameRunner.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AppLoop.hpp"

namespace testing_support {

inline void ResetEngine() {
    engine::SceneManager::UnloadAll();
    engine::Routines::Clear();
    engine::FrameRunner::Reset();
    engine::Time::Reset();
    engine::AppLoop::ResetForTests();
    engine::Random::PinSeeds(12345u);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }
    // Runs frames of `dt` seconds through the real frame.
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine::AppLoop::Frame(dt);
    }
};

}  // namespace testing_support
