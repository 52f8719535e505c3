#pragma once
// Tests that draw: an offscreen OpenGL context (SDL's offscreen driver, no X server), opened on first use
// and kept for the rest of the test program, and helpers to read the picture back.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Shader.hpp"
#include "support/EngineFixture.hpp"

namespace render_test {

// Opens (or reopens at another size) the shared offscreen context. False when the machine has no GL.
bool EnsureContext(int width, int height);

class RenderTest : public testing_support::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Needs a context of this size; skips the test when none can be made.
    void UseContext(int width, int height);

    // A camera tagged MainCamera at `position`, looking at `target`.
    engine::Camera* MakeCamera(engine::Vector3 position, engine::Vector3 target);
    engine::Light* MakeSun(engine::Vector3 euler = {50, -30, 0}, float intensity = 0.6f);

    // Runs one frame and reads the screen back.
    void RenderAndRead();
    engine::Color32 Pixel(int x, int y) const;
    // Saves the last picture when FLUME_TEST_PNG_DIR is set (for looking at failures).
    void Dump(const char* name) const;

    std::vector<engine::Color32> pixels;
    int width = 0, height = 0;
};

// Colour distance in 0..255 units (largest channel difference).
int ColorDistance(engine::Color32 a, engine::Color32 b);

}  // namespace render_test
