/*
 * Checks the meshes that images generate, without drawing them. Each test sets up an image, has
 * OnPopulateMesh fill a VertexHelper, and measures the area, positions or texture coordinates of
 * the result. Positions are relative to the centre of the rectangle, so a 400 wide image runs from
 * -200 to 200.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.hpp"

namespace ui_test {
namespace {

// The meaning of origin depends on the method: an edge for the linear fills and Radial180, a
// corner for Radial90, a starting side for Radial360.
struct FillCase {
    Image::FillMethod method;
    int origin;
    bool clockwise;
};

class FillHalf : public UiTest, public ::testing::WithParamInterface<FillCase> {};

// For Radial90, half the area means that the cut runs along the diagonal of the 400 x 100
// rectangle. A true 45 degree line from the corner would cut off only 100 x 100 / 2 = 5000 of the
// 40000.
TEST_P(FillHalf, AFillAmountOfHalfCoversHalfTheRectangle) {
    const FillCase& fc = GetParam();
    Image* img = MakeImage("Bar", root(), {}, {400, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = fc.method;
    img->fillOrigin = fc.origin;
    img->fillClockwise = fc.clockwise;
    VertexHelper vh;
    // Angles do not sweep equal areas, except in quarter turns about the centre.
    const bool linear = fc.method == Image::FillMethod::Horizontal ||
                        fc.method == Image::FillMethod::Vertical || fc.method == Image::FillMethod::Radial360;
    for (float amount : linear ? std::vector<float>{0.25f, 0.5f, 0.75f} : std::vector<float>{0.5f}) {
        img->fillAmount = amount;
        // The helper is reused, so it is emptied to measure this amount alone.
        vh.Clear();
        img->OnPopulateMesh(vh);
        EXPECT_NEAR(vh.Area(), 400 * 100 * amount, 400 * 100 * 1e-4f) << "amount " << amount;
    }
    img->fillAmount = 0;
    vh.Clear();
    img->OnPopulateMesh(vh);
    EXPECT_EQ(vh.Area(), 0);
}

// Each method appears with two origins, and each radial one also with both directions.
const FillCase kFills[] = {
    {Image::FillMethod::Horizontal, Image::Left, true},
    {Image::FillMethod::Horizontal, Image::Right, true},
    {Image::FillMethod::Vertical, Image::Bottom, true},
    {Image::FillMethod::Vertical, Image::Top, true},
    {Image::FillMethod::Radial90, Image::BottomLeft, true},
    {Image::FillMethod::Radial90, Image::TopRight, false},
    {Image::FillMethod::Radial180, Image::Bottom180, true},
    {Image::FillMethod::Radial180, Image::Left180, false},
    {Image::FillMethod::Radial360, Image::Top360, true},
    {Image::FillMethod::Radial360, Image::Bottom360, false},
};
INSTANTIATE_TEST_SUITE_P(Methods, FillHalf, ::testing::ValuesIn(kFills));

using ImageTest = UiTest;

TEST_F(ImageTest, HorizontalFillGrowsFromItsOrigin) {
    Image* img = MakeImage("Bar", root(), {}, {400, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // The origin is left at its default, which the limits below expect to be the left edge: the
    // fill covers -200 to 0.
    img->fillAmount = 0.5f;
    VertexHelper vh;
    img->OnPopulateMesh(vh);
    float maxX = -1e9f, minX = 1e9f;
    for (const auto& v : vh.vertices()) {
        maxX = std::max(maxX, v.position.x);
        minX = std::min(minX, v.position.x);
    }
    EXPECT_NEAR(minX, -200, 1e-3f);
    EXPECT_NEAR(maxX, 0, 1e-3f);
    // The right half of the texture is not sampled.
    for (const auto& v : vh.vertices())
        EXPECT_LE(v.uv.x, 0.5f + 1e-5f);
}

// The direction is not set either, so this also holds the default to clockwise.
TEST_F(ImageTest, RadialFillSweepsClockwiseFromTheTop) {
    Image* img = MakeImage("Ring", root(), {}, {100, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = Image::Top360;
    img->fillAmount = 0.25f;
    VertexHelper vh;
    img->OnPopulateMesh(vh);
    // A clockwise quarter from twelve o'clock is the upper-right quadrant.
    for (const auto& v : vh.vertices()) {
        EXPECT_GE(v.position.x, -1e-3f);
        EXPECT_GE(v.position.y, -1e-3f);
    }
}

TEST_F(ImageTest, SlicedImagesKeepTheirCornersAndPreserveAspectFits) {
    auto tex = Texture2D::Create(64, 32, false);
    auto sprite = Sprite::Create(tex, Vector4(10, 10, 10, 10));
    Image* img = MakeImage("Panel", root(), {}, {300, 200});
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    VertexHelper vh;
    img->OnPopulateMesh(vh);
    // Nine cells of four vertices each: neighbouring cells do not share vertices, as their texture
    // coordinates belong to separate quads.
    EXPECT_EQ(vh.vertices().size(), 9u * 4u);
    EXPECT_NEAR(vh.Area(), 300 * 200, 1e-1f);
    // The corner cell is the border's size, whatever the rectangle's.
    EXPECT_NEAR(vh.vertices()[2].position.x - vh.vertices()[0].position.x, 10, 1e-4f);
    // Vertices 0 and 2 are opposite corners of the first cell, which spans the 10 pixel border of
    // a 64 pixel wide texture.
    EXPECT_NEAR(vh.vertices()[2].uv.x, 10.0f / 64.0f, 1e-5f);

    img->type = Image::Type::Simple;
    img->preserveAspect = true;
    vh.Clear();
    img->OnPopulateMesh(vh);
    // The sprite is 2:1, so in 300 x 200 the width is the limit and the height shrinks to 150.
    EXPECT_NEAR(vh.Area(), 300 * 150, 1e-1f);

    img->SetNativeSize();
    EXPECT_TRUE(img->rectTransform()->sizeDelta() == Vector2(64, 32));
}

}  // namespace
}  // namespace ui_test
