// The phone-shaped picture in a window of any shape: the largest that fits, centred, in whole pixels;
// and window points mapped through the bars to the picture's pixels.
#include <gtest/gtest.h>

#include "engine/platform/Screen.hpp"
#include "engine/render/GraphicsContext.hpp"

using engine::GraphicsContext;
using engine::Screen;

TEST(Letterbox, TheLargestPictureOfTheShapeCentred) {
    const struct {
        int dw, dh, x, y, w, h;
    } cases[] = {
        {720, 1280, 0, 0, 720, 1280},                         // the phone's own shape: no bars
        {1920, 1080, 656, 0, 607, 1080},                      // wide: bars left and right
        {720, 1600, 0, 160, 720, 1280},                       // tall: bars above and below
        {900, 500, 309, 0, 281, 500},    {1, 1, 0, 0, 1, 1},  // never smaller than a pixel
    };
    for (const auto& c : cases) {
        const GraphicsContext::Placement p = GraphicsContext::Letterbox(c.dw, c.dh, 720, 1280);
        EXPECT_EQ(p.x, c.x) << c.dw << "x" << c.dh;
        EXPECT_EQ(p.y, c.y) << c.dw << "x" << c.dh;
        EXPECT_EQ(p.width, c.w) << c.dw << "x" << c.dh;
        EXPECT_EQ(p.height, c.h) << c.dw << "x" << c.dh;
    }
}

TEST(Letterbox, WindowPointsLandOnThePicture) {
    Screen::SetSize(281, 500);
    Screen::SetPicturePlacement(309, 0, 900, 500);
    // The window's middle is the picture's; its top-left corner is on the left bar.
    const engine::Vector2 middle = Screen::FromWindowFraction(0.5f, 0.5f);
    EXPECT_NEAR(middle.x, 141, 0.01f);
    EXPECT_NEAR(middle.y, 250, 0.01f);
    const engine::Vector2 corner = Screen::FromWindowFraction(0, 0);
    EXPECT_LT(corner.x, 0);
    EXPECT_NEAR(corner.y, 500, 0.01f);
    Screen::ResetPicturePlacement();
    Screen::SetSize(720, 1280);
    EXPECT_NEAR(Screen::FromWindowFraction(0.25f, 0.75f).x, 180, 0.01f);
    EXPECT_NEAR(Screen::FromWindowFraction(0.25f, 0.75f).y, 320, 0.01f);
}
