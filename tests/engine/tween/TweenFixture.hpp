#pragma once
// A clean engine and a clean tween library for each test, driven by real frames of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Tweens.hpp"
#include "support/EngineFixture.hpp"

namespace tween_test {

constexpr double kFrame = 1.0 / 60.0;

class TweenTest : public testing_support::EngineTest {
protected:
    void SetUp() override { EngineTest::SetUp(); }
    void TearDown() override { EngineTest::TearDown(); }
    // Whole frames covering `seconds` of the loop's clock.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
};

}  // namespace tween_test
