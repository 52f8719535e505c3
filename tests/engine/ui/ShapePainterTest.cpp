#include "engine/ui/ShapePainter.hpp"

#include <gtest/gtest.h>

#include "engine/render/Texture.hpp"
#include "engine/ui/UISprites.hpp"

using namespace engine;
using namespace engine::ui;

// Layers cover each other with their own colour inside, antialias at the edge and leave the outside clear.
TEST(ShapePainter, LayersFillInsideTheirShapesOnly) {
    ShapePainter p(64, 64);
    p.Fill([](Vector2 q) { return shapes::SdCircle(q, {0.5f, 0.5f}, 0.4f); }, Color(1, 0, 0, 1));
    p.Fill([](Vector2 q) { return shapes::SdBox(q, {0.5f, 0.5f}, {0.1f, 0.1f}, 0); }, Color(0, 0, 1, 1));
    auto t = p.Texture("test");
    EXPECT_EQ(t->name, "test");
    const Color centre = t->GetPixel(32, 32), ring = t->GetPixel(32, 50), corner = t->GetPixel(1, 1);
    EXPECT_NEAR(centre.b, 1, 0.01f);
    EXPECT_NEAR(centre.r, 0, 0.01f);
    EXPECT_NEAR(ring.r, 1, 0.01f);
    EXPECT_NEAR(ring.a, 1, 0.01f);
    EXPECT_NEAR(corner.a, 0, 0.01f);
    const Color edge = t->GetPixel(32, 57);  // the circle's rim, half a pixel either side
    EXPECT_GT(edge.a, 0.05f);
    EXPECT_LT(edge.a, 0.95f);
}

TEST(ShapePainter, DistancesAreNegativeInside) {
    EXPECT_LT(shapes::SdSegment({0.5f, 0.5f}, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.05f), 0);
    EXPECT_GT(shapes::SdSegment({0.5f, 0.6f}, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.05f), 0);
    EXPECT_LT(shapes::SdPolygon({0.5f, 0.4f}, {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.8f}}), 0);
    EXPECT_GT(shapes::SdPolygon({0.1f, 0.9f}, {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.8f}}), 0);
    EXPECT_LT(shapes::SdRing({0.9f, 0.5f}, {0.5f, 0.5f}, 0.4f, 0.05f), 0);
    EXPECT_GT(shapes::SdRing({0.5f, 0.5f}, {0.5f, 0.5f}, 0.4f, 0.05f), 0);
    const Vector2 r = shapes::Rotate({1, 0}, {0, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-5f);
    EXPECT_NEAR(r.y, 1, 1e-5f);
}

// Every interface icon and shape of the shared atlas is found by its name.
TEST(UISprites, EveryNameIsInTheAtlas) {
    for (const std::string& name : UISprites::Names())
        EXPECT_NE(UISprites::Get(name), nullptr) << name;
    EXPECT_EQ(UISprites::Get("coin"), nullptr) << "the game paints its own art";
    EXPECT_NE(UISprites::GetIcon(UISprites::Icon::Settings), nullptr);
}
