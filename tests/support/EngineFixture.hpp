#pragma once
// A clean process for each test: no scenes, no behaviours, no routines, clocks at zero, nothing kept
// in a static from the test before.
#include <gtest/gtest.h>

#include "engine/core/FrameRunner.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"

namespace testing_support {

// Every process-wide value the program links (the engine's and, in the game's tests, the game's) back
// to a fresh process's, then the tests' own seed.
inline void ResetEngine() {
    engine::Statics::ResetAll();
    engine::Random::PinSeeds(12345u);
}

// Before and after a whole race of the autopilot: nothing left of the last one, the store empty.
inline void FreshRace() {
    ResetEngine();
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::DeleteAll();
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

// A clean process over an empty store: the store file closed and its values gone before each test, and
// the values gone after it.
class EmptyStoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        engine::PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
};

}  // namespace testing_support
