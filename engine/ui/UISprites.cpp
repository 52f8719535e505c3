/*
 * Paints the built-in interface sprites in code and packs them into one atlas. Each painter
 * describes shapes as signed distance functions over a unit square with y pointing up, negative
 * inside, and fills them in one colour, later fills on top. The atlas is made on first use from
 * the icon table plus circles, rounded rectangles, a shadow and a square, and the getters look
 * sprites up in it by name. MakeRoundedRect and Gradient instead create a separate texture on each
 * call.
 */
#include "engine/ui/UISprites.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/ui/ShapePainter.hpp"

namespace engine::ui {

namespace {

using V = Vector2;
using Painter = ShapePainter;
using namespace shapes;

Color Hex(const char* h) {
    return Color::FromHex(h);
}

// Side in pixels of the icon, circle and ring textures.
constexpr int kIcon = 128;
const Color kWhite = Color::white();

// Distances combine simply: min joins two shapes, max keeps their overlap, and max with a negated
// distance cuts a shape out. Here max keeps the part of the ring above y = 0.56, which makes the
// shackle's arc.
void PaintLock(Painter& p) {
    p.Fill([](V q) { return std::max(SdRing(q, {0.5f, 0.58f}, 0.2f, 0.085f), 0.56f - q.y); }, Hex("#AEB8C2"));
    // The legs sit at x = 0.5 - 0.2 and 0.5 + 0.2, below the ring's sides. They reach from y =
    // 0.45 to 0.59, so they overlap the arc, and the body painted next covers their lower ends.
    p.Fill(
        [](V q) {
            return std::min(SdBox(q, {0.3f, 0.52f}, {0.0425f, 0.07f}, 0),
                            SdBox(q, {0.7f, 0.52f}, {0.0425f, 0.07f}, 0));
        },
        Hex("#AEB8C2"));
    p.Fill([](V q) { return SdBox(q, {0.5f, 0.31f}, {0.32f, 0.24f}, 0.07f); }, Hex("#FFC93C"));
    // Shades the body from y = 0.07 to 0.47; the body reaches 0.55, so a brighter strip stays
    // along its top.
    p.Fill(
        [](V q) {
            return SdBox(q, {0.5f, 0.27f}, {0.32f, 0.2f}, 0.07f) + 0.0f * q.x;
        },
        Color(0.85f, 0.55f, 0.05f, 0.25f));
    p.Fill(
        [](V q) {
            return std::min(SdCircle(q, {0.5f, 0.36f}, 0.055f),
                            SdBox(q, {0.5f, 0.27f}, {0.022f, 0.07f}, 0.02f));
        },
        Hex("#8A5A00"));
}

void PaintStar(Painter& p) {
    std::vector<V> pts;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius. Starting at 90
    // degrees puts the first tip straight up, at (0.5, 0.91).
    for (int i = 0; i < 10; ++i) {
        float a = (90.0f + i * 36.0f) * Mathf::Deg2Rad;
        float r = i % 2 == 0 ? 0.44f : 0.2f;
        pts.push_back({0.5f + std::cos(a) * r, 0.47f + std::sin(a) * r});
    }
    // Adding 0.02 to the sample's y moves the shape down by 0.02, so this darker star shows as a
    // lower rim under the bright one. Subtracting 0.025 grows the outline and rounds the tips.
    p.Fill([&](V q) { return SdPolygon(q + V(0, 0.02f), pts) - 0.025f; }, Hex("#E89B10"));
    p.Fill([&](V q) { return SdPolygon(q, pts) - 0.025f; }, Hex("#FFD23F"));
}

void PaintArrow(Painter& p, bool left) {
    p.Fill(
        [left](V q) {
            // The strokes describe the left arrow; mirroring the sample point turns it into the
            // right one.
            if (!left) q.x = 1 - q.x;
            return std::min(SdSegment(q, {0.62f, 0.82f}, {0.32f, 0.5f}, 0.085f),
                            SdSegment(q, {0.32f, 0.5f}, {0.62f, 0.18f}, 0.085f));
        },
        kWhite);
}

void PaintSpeaker(Painter& p, bool on) {
    p.Fill(
        [](V q) {
            float body = SdBox(q, {0.22f, 0.5f}, {0.09f, 0.13f}, 0.03f);
            float cone = SdPolygon(q, {{0.26f, 0.63f}, {0.5f, 0.84f}, {0.5f, 0.16f}, {0.26f, 0.37f}}) - 0.02f;
            return std::min(body, cone);
        },
        kWhite);
    if (on) {
        p.Fill(
            [](V q) {
                V d = q - V(0.5f, 0.5f);
                // Negative within 48 degrees of the direction to the right, which limits the rings
                // to arcs facing away from the speaker. The factor 0.01 below brings degrees near
                // the scale of the distances: at 60 degrees the value is 12, which becomes 0.12,
                // outside.
                float wedge = std::fabs(std::atan2(d.y, d.x)) * Mathf::Rad2Deg - 48.0f;
                float waves =
                    std::min(SdRing(q, {0.5f, 0.5f}, 0.16f, 0.07f), SdRing(q, {0.5f, 0.5f}, 0.31f, 0.07f));
                return std::max(waves, wedge * 0.01f);
            },
            kWhite);
    } else {
        p.Fill(
            [](V q) {
                return std::min(SdSegment(q, {0.62f, 0.36f}, {0.88f, 0.64f}, 0.05f),
                                SdSegment(q, {0.62f, 0.64f}, {0.88f, 0.36f}, 0.05f));
            },
            kWhite);
    }
}

void PaintMusic(Painter& p) {
    p.Fill(
        [](V q) {
            float h1 = SdCircle(q, {0.3f, 0.24f}, 0.12f), h2 = SdCircle(q, {0.74f, 0.32f}, 0.12f);
            float s1 = SdBox(q, {0.395f, 0.52f}, {0.03f, 0.28f}, 0),
                  s2 = SdBox(q, {0.835f, 0.6f}, {0.03f, 0.28f}, 0);
            // The beam's ends match the outer sides of the stems, 0.395 - 0.03 and 0.835 + 0.03,
            // and its upper corners match their tops at 0.8 and 0.88.
            float beam = SdPolygon(q, {{0.365f, 0.8f}, {0.865f, 0.88f}, {0.865f, 0.74f}, {0.365f, 0.66f}});
            return std::min({h1, h2, s1, s2, beam});
        },
        kWhite);
}

void PaintVibration(Painter& p) {
    // The absolute value turns the filled box into a band 0.035 to either side of its outline.
    p.Fill([](V q) { return std::fabs(SdBox(q, {0.5f, 0.5f}, {0.19f, 0.33f}, 0.07f)) - 0.035f; }, kWhite);
    p.Fill([](V q) { return SdBox(q, {0.5f, 0.24f}, {0.05f, 0.015f}, 0.015f); }, kWhite);
    p.Fill(
        [](V q) {
            // Folds the right half onto the left, so the two strokes also appear at x = 0.83 and
            // 0.93.
            if (q.x > 0.5f) q.x = 1 - q.x;
            return std::min(SdSegment(q, {0.17f, 0.38f}, {0.17f, 0.62f}, 0.03f),
                            SdSegment(q, {0.07f, 0.43f}, {0.07f, 0.57f}, 0.03f));
        },
        kWhite);
}

void PaintPlay(Painter& p) {
    p.Fill([](V q) { return SdPolygon(q, {{0.34f, 0.2f}, {0.34f, 0.8f}, {0.82f, 0.5f}}) - 0.04f; }, kWhite);
}

void PaintHome(Painter& p) {
    p.Fill(
        [](V q) {
            float roof = SdPolygon(q, {{0.12f, 0.5f}, {0.5f, 0.86f}, {0.88f, 0.5f}}) - 0.03f;
            float body = SdBox(q, {0.5f, 0.33f}, {0.27f, 0.22f}, 0.03f);
            float door = SdBox(q, {0.5f, 0.22f}, {0.075f, 0.13f}, 0.02f);
            // The door reaches down to y = 0.09, below the body's lower edge at 0.11, so the
            // opening is not closed by a thin line.
            return std::max(std::min(roof, body), -door);
        },
        kWhite);
}

void PaintPause(Painter& p) {
    p.Fill(
        [](V q) {
            return std::min(SdBox(q, {0.33f, 0.5f}, {0.1f, 0.32f}, 0.045f),
                            SdBox(q, {0.67f, 0.5f}, {0.1f, 0.32f}, 0.045f));
        },
        kWhite);
}

void PaintVideo(Painter& p) {
    p.Fill(
        [](V q) {
            float body = SdBox(q, {0.4f, 0.5f}, {0.3f, 0.22f}, 0.07f);
            float lens = SdPolygon(q, {{0.68f, 0.5f}, {0.92f, 0.7f}, {0.92f, 0.3f}}) - 0.03f;
            return std::min(body, lens);
        },
        kWhite);
}

void PaintCheck(Painter& p) {
    p.Fill(
        [](V q) {
            return std::min(SdSegment(q, {0.2f, 0.52f}, {0.42f, 0.3f}, 0.08f),
                            SdSegment(q, {0.42f, 0.3f}, {0.82f, 0.72f}, 0.08f));
        },
        kWhite);
}

void PaintClose(Painter& p) {
    p.Fill(
        [](V q) {
            return std::min(SdSegment(q, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.08f),
                            SdSegment(q, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.08f));
        },
        kWhite);
}

void PaintSettings(Painter& p) {
    p.Fill(
        [](V q) {
            float d = SdCircle(q, {0.5f, 0.5f}, 0.29f);
            for (int i = 0; i < 8; ++i) {
                // Rotating the sample point rather than the box gives eight teeth from one shape.
                // Each starts at 0.72, inside the disc's edge at 0.79, so no gap shows.
                V r = Rotate(q, {0.5f, 0.5f}, i * 45.0f);
                d = std::min(d, SdBox(r, {0.5f, 0.82f}, {0.07f, 0.1f}, 0.03f));
            }
            // The hole is cut last, from disc and teeth together.
            return std::max(d, -SdCircle(q, {0.5f, 0.5f}, 0.13f));
        },
        kWhite);
}

// One small painter per icon, in the order of UISprites::Icon; the name is the icon's look-up name.
const IconPainter kIcons[] = {
    {"lock", PaintLock},
    {"star", PaintStar},
    {"arrow_left", [](Painter& p) { PaintArrow(p, true); }},
    {"arrow_right", [](Painter& p) { PaintArrow(p, false); }},
    {"sound", [](Painter& p) { PaintSpeaker(p, true); }},
    {"sound_off", [](Painter& p) { PaintSpeaker(p, false); }},
    {"music", PaintMusic},
    {"vibration", PaintVibration},
    {"play", PaintPlay},
    {"home", PaintHome},
    {"pause", PaintPause},
    {"video", PaintVideo},
    {"check", PaintCheck},
    {"close", PaintClose},
    {"settings", PaintSettings},
};
// GetIcon uses the enum value as an index into the table. This checks the number of entries, not
// their order, and relies on Settings being the last icon.
static_assert(std::size(kIcons) == static_cast<size_t>(UISprites::Icon::Settings) + 1);

// Paints a white rounded rectangle with pad pixels free around it for the soft edge. With size 0
// the side follows from the radius: radius 16 without softness gives pad 2 and side 2 * 18 + 8 =
// 44, leaving 8 pixels between the corners to stretch.
std::shared_ptr<Texture2D> RoundedTexture(int radius, int size, float softness = 0) {
    int pad = static_cast<int>(std::ceil(softness)) + 2;
    int side = size > 0 ? size : 2 * (radius + pad) + 8;
    Painter p(side, side);
    const float s = static_cast<float>(side);
    const float half = (side * 0.5f - pad) / s;
    p.Fill([&](V q) { return SdBox(q, {0.5f, 0.5f}, {half, half}, radius / s); }, kWhite, softness);
    return p.Texture("rounded");
}

}  // namespace

const std::shared_ptr<SpriteAtlas>& UISprites::atlas() {
    static std::shared_ptr<SpriteAtlas> a = [] {
        std::vector<SpriteAtlas::Source> src = PaintIcons(kIcons, kIcon);
        Painter circle(kIcon, kIcon);
        // Stops 1.5 pixels short of the texture's edge, which leaves room for the smooth rim.
        circle.Fill([](V q) { return SdCircle(q, {0.5f, 0.5f}, 0.5f - 1.5f / kIcon); }, kWhite);
        src.push_back({"circle", circle.Texture("circle"), {}});
        Painter ring(kIcon, kIcon);
        ring.Fill([](V q) { return SdRing(q, {0.5f, 0.5f}, 0.44f, 0.08f); }, kWhite);
        src.push_back({"ring", ring.Texture("ring"), {}});
        for (int r : {16, 32, 48}) {
            // The corner radius plus the 2 pixels of padding, so slicing keeps the whole corner
            // unstretched.
            float b = static_cast<float>(r + 2);
            src.push_back({"rounded_" + std::to_string(r), RoundedTexture(r, 0), {b, b, b, b}});
        }
        // A blurred rounded rectangle: sliced, it shadows any button size.
        float sb = 32 + 18 + 4;
        // Softness 18 gives pad 20 and side 2 * 52 + 8 = 112; borders of 54 leave 4 pixels in the
        // middle to stretch.
        src.push_back({"shadow", RoundedTexture(32, 0, 18.0f), {sb, sb, sb, sb}});
        Painter sq(8, 8);
        // A constant negative distance counts as inside everywhere, so the whole square is filled.
        sq.Fill([](V) { return -1.0f; }, kWhite);
        src.push_back({"square", sq.Texture("square"), {}});
        return SpriteAtlas::Pack(src);
    }();
    return a;
}

std::shared_ptr<Sprite> UISprites::Get(std::string_view name) {
    return atlas()->GetSprite(std::string(name));
}

std::shared_ptr<Sprite> UISprites::GetIcon(Icon icon) {
    const auto i = static_cast<size_t>(icon);
    // A value outside the table, including a negative one that the cast makes huge, gives null.
    return i < std::size(kIcons) ? Get(kIcons[i].name) : nullptr;
}

std::vector<std::string> UISprites::Names() {
    std::vector<std::string> out;
    for (const IconPainter& n : kIcons)
        out.push_back(n.name);
    // These names are listed by hand and must match the ones atlas() adds after the icons.
    for (const char* s : {"circle", "ring", "rounded_16", "rounded_32", "rounded_48", "shadow", "square"})
        out.push_back(s);
    return out;
}

std::shared_ptr<Sprite> UISprites::RoundedRect(int radius) {
    // Picks one of the three packed radii: 20 gives 16, 21 gives 32, and anything above 40 gives
    // 48.
    int r = radius <= 20 ? 16 : (radius <= 40 ? 32 : 48);
    return Get("rounded_" + std::to_string(r));
}

// For an exact radius. A positive size should exceed 2 * (radius + 2), or the borders leave no
// middle to stretch; zero or less lets the side follow from the radius.
std::shared_ptr<Sprite> UISprites::MakeRoundedRect(int radius, int size) {
    radius = std::max(1, radius);
    auto tex = RoundedTexture(radius, size);
    float b = static_cast<float>(radius + 2);
    return Sprite::Create(tex, Vector4(b, b, b, b));
}

std::shared_ptr<Sprite> UISprites::Gradient(Color top, Color bottom, int height) {
    // At least two rows, because the blend below divides by height - 1. Row 0 is the bottom
    // colour: with height 5 the rows blend at 0, 0.25, 0.5, 0.75 and 1.
    height = std::max(2, height);
    auto t = Texture2D::Create(4, height, false);
    t->name = "gradient";
    t->set_wrapMode(TextureWrapMode::Clamp);
    std::vector<Color> px(static_cast<size_t>(4) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 4; ++x)
            px[static_cast<size_t>(y) * 4 + x] = Color::Lerp(bottom, top, y / static_cast<float>(height - 1));
    t->SetPixels(px);
    t->Apply(false);
    // The middle columns only, half a pixel in from the ends: no bleeding at the edges.
    Rect r{1, 0.5f, 2, static_cast<float>(height) - 1};
    return Sprite::Create(t, r);
}

}  // namespace engine::ui
