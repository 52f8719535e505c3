/*
 * Requests a camera capture reduced by 4, draws an overlay that would spoil it, and checks that
 * the callback gets the camera's green while the screen shows the overlay's red.
 */
#include <gtest/gtest.h>

#include "RenderFixture.hpp"

using namespace engine;

namespace {

class CameraCaptureTest : public render_test::RenderTest {};

TEST_F(CameraCaptureTest, CapturesTheCamerasReducedWithoutTheOverlay) {
    UseContext(96, 128);
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 1, 0, 1);
    // The overlay paints the whole screen red: the capture must not see it.
    const int overlay =
        Graphics::AddOverlayPass([] { Graphics::ClearRenderTarget(false, true, Color(1, 0, 0, 1)); });
    int calls = 0, w = 0, h = 0;
    Color32 seen;
    ASSERT_TRUE(Graphics::RequestCameraCapture(4, [&](std::vector<Color32>& px, int pw, int ph) {
        ++calls;
        w = pw;
        h = ph;
        ASSERT_EQ(px.size(), static_cast<size_t>(pw * ph));
        seen = px[px.size() / 2];
    }));
    // The second frame would expose a request that stayed queued. The sizes follow from 96 / 4 =
    // 24 and 128 / 4 = 32.
    RenderAndRead();
    RenderAndRead();
    Graphics::RemoveOverlayPass(overlay);
    EXPECT_EQ(calls, 1) << "one capture per request";
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(seen.g, 255);
    EXPECT_EQ(seen.r, 0);
    EXPECT_EQ(Pixel(48, 64).r, 255) << "the screen itself still shows the overlay";
}

}  // namespace
