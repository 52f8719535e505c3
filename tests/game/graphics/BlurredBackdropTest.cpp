/*
 * Feeds the backdrop a small frame by hand, as no renderer runs here, and checks that it stays
 * transparent until then and afterwards shows a blurred, opaque copy through the Image on the same
 * object.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/graphics/BlurredBackdrop.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class BlurredBackdropTest : public testing_support::EngineTest {};

TEST_F(BlurredBackdropTest, ShowsTheCapturedFrameBlurredAndStaysClearWithoutOne) {
    GameObject* go = GameObject::Create<ui::RectTransform>("Backdrop");
    auto* image = go->AddComponent<ui::Image>();
    auto* backdrop = go->AddComponent<BlurredBackdrop>();
    backdrop->sigma = 2;
    Frames(2);
    // Headless: nothing was captured, so the image shows nothing over the race.
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(backdrop->texture());

    // A frame with one bright pixel, as the renderer would hand it over.
    std::vector<Color32> frame(16 * 12, Color32(0, 0, 0, 0));
    // Column 8 of row 6 in a 16-wide frame, index 104. Its alpha is 0 like the rest of the frame,
    // so the 255 checked at the end must have been set by the backdrop.
    frame[6 * 16 + 8] = Color32(255, 255, 255, 0);
    backdrop->Show(frame, 16, 12);
    ASSERT_TRUE(backdrop->texture());
    ASSERT_TRUE(image->sprite);
    // The image has to draw the very texture the backdrop owns, not an earlier or separate one.
    EXPECT_EQ(image->sprite->texture(), backdrop->texture());
    EXPECT_EQ(image->color.a, 1.0f);
    const Color32 centre = backdrop->texture()->GetPixels32()[6 * 16 + 8];
    const Color32 beside = backdrop->texture()->GetPixels32()[6 * 16 + 9];
    EXPECT_LT(centre.r, 255);
    EXPECT_GT(beside.r, 0) << "the light spreads to its neighbours";
    EXPECT_EQ(centre.a, 255) << "the frame is opaque";
}

}  // namespace
