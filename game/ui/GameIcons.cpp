/*
 * Paints four icons from signed-distance shapes, packs them into one atlas and hands out its
 * sprites. The painters work in a unit square with y pointing up and lay their fills from back to
 * front, so a later Fill covers an earlier one. The table kIcons ties a look-up name to its
 * painter. Both Get overloads end in the atlas, which is painted on the first request and shared
 * from then on; Names reads the table alone and paints nothing.
 */
#include "game/ui/GameIcons.hpp"

#include <algorithm>

#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/ShapePainter.hpp"

using engine::Color;
using engine::ui::ShapePainter;
using namespace engine::ui::shapes;

namespace {

using V = engine::Vector2;
using Painter = ShapePainter;

constexpr int kIcon = 128;

Color Hex(const char* h) {
    return Color::FromHex(h);
}

void PaintCoin(Painter& p) {
    p.Fill([](V q) { return SdCircle(q, {0.5f, 0.47f}, 0.44f); }, Hex("#C97A00"));
    p.Fill([](V q) { return SdCircle(q, {0.5f, 0.52f}, 0.44f); }, Hex("#E89B10"));
    p.Fill([](V q) { return SdCircle(q, {0.5f, 0.53f}, 0.36f); }, Hex("#FFC93C"));
    p.Fill([](V q) { return SdRing(q, {0.5f, 0.53f}, 0.27f, 0.035f); }, Hex("#F0A81E"));
    p.Fill([](V q) { return SdBox(q, {0.5f, 0.53f}, {0.055f, 0.16f}, 0.05f); }, Hex("#F0A81E"));
    p.Fill([](V q) { return SdCircle(q, {0.36f, 0.7f}, 0.06f); }, Color(1, 1, 1, 0.65f));
}

void PaintGem(Painter& p) {
    const std::vector<V> body{{0.28f, 0.82f}, {0.72f, 0.82f}, {0.94f, 0.6f}, {0.5f, 0.08f}, {0.06f, 0.6f}};
    // Taking 0.015 off the distance moves the outline out by that much and rounds the corners. The
    // facets painted next have no such margin and keep sharp edges.
    p.Fill([&](V q) { return SdPolygon(q, body) - 0.015f; }, Hex("#2F8FE0"));
    const std::vector<V> table{{0.36f, 0.82f}, {0.64f, 0.82f}, {0.72f, 0.6f}, {0.28f, 0.6f}};
    p.Fill([&](V q) { return SdPolygon(q, table); }, Hex("#8FD6FF"));
    const std::vector<V> left{{0.06f, 0.6f}, {0.28f, 0.6f}, {0.5f, 0.08f}};
    p.Fill([&](V q) { return SdPolygon(q, left); }, Hex("#2479C4"));
    const std::vector<V> mid{{0.28f, 0.6f}, {0.72f, 0.6f}, {0.5f, 0.08f}};
    p.Fill([&](V q) { return SdPolygon(q, mid); }, Hex("#45AEF5"));
    p.Fill([](V q) { return SdSegment(q, {0.38f, 0.76f}, {0.46f, 0.76f}, 0.025f); }, Color(1, 1, 1, 0.8f));
}

void PaintKey(Painter& p) {
    // The key is described upright, head above shaft, and the sample point is turned by 45 degrees
    // about the centre instead. The smallest of the four distances gives the union of the parts.
    auto shape = [](V q) {
        V r = Rotate(q, {0.5f, 0.5f}, 45);
        float head = SdRing(r, {0.5f, 0.76f}, 0.14f, 0.09f);
        float shaft = SdBox(r, {0.5f, 0.4f}, {0.045f, 0.28f}, 0.03f);
        float tooth1 = SdBox(r, {0.58f, 0.2f}, {0.07f, 0.035f}, 0.02f);
        float tooth2 = SdBox(r, {0.56f, 0.32f}, {0.05f, 0.035f}, 0.02f);
        return std::min({head, shaft, tooth1, tooth2});
    };
    // Sampling 0.025 higher draws the shape 0.025 lower, so a dark edge shows under the gold copy
    // painted next.
    p.Fill([&](V q) { return shape(q + V(0.0f, 0.025f)); }, Hex("#C97A00"));
    p.Fill(shape, Hex("#FFC93C"));
}

void PaintGift(Painter& p) {
    p.Fill([](V q) { return SdBox(q, {0.5f, 0.34f}, {0.34f, 0.26f}, 0.05f); }, Hex("#E23E3A"));
    p.Fill([](V q) { return SdBox(q, {0.5f, 0.64f}, {0.41f, 0.09f}, 0.05f); }, Hex("#FF6B66"));
    p.Fill([](V q) { return SdBox(q, {0.5f, 0.44f}, {0.075f, 0.36f}, 0.01f); }, Hex("#FFD23F"));
    p.Fill(
        [](V q) {
            return std::min(SdRing(q, {0.38f, 0.82f}, 0.09f, 0.06f), SdRing(q, {0.62f, 0.82f}, 0.09f, 0.06f));
        },
        Hex("#FFD23F"));
    p.Fill([](V q) { return SdCircle(q, {0.5f, 0.76f}, 0.06f); }, Hex("#F5B82E"));
}

// One small painter per icon, in the order of GameIcons::Icon; the name is the icon's look-up name.
const engine::ui::IconPainter kIcons[] = {
    {"coin", PaintCoin},
    {"gem", PaintGem},
    {"key", PaintKey},
    {"gift", PaintGift},
};
// Gift is 3, so the table must hold 4 entries. This checks the count and not the order: with two
// entries swapped it would still compile, and Get(Icon) would return the wrong picture.
static_assert(std::size(kIcons) == static_cast<size_t>(GameIcons::Icon::Gift) + 1);

const std::shared_ptr<engine::ui::SpriteAtlas>& Atlas() {
    static std::shared_ptr<engine::ui::SpriteAtlas> atlas =
        engine::ui::SpriteAtlas::Pack(engine::ui::PaintIcons(kIcons, kIcon));
    return atlas;
}

}  // namespace

std::shared_ptr<engine::ui::Sprite> GameIcons::Get(Icon icon) {
    // A negative value becomes a huge size_t, so the one bound check covers both ends.
    const auto i = static_cast<size_t>(icon);
    return i < std::size(kIcons) ? Get(kIcons[i].name) : nullptr;
}

std::shared_ptr<engine::ui::Sprite> GameIcons::Get(std::string_view name) {
    return Atlas()->GetSprite(std::string(name));
}

std::vector<std::string> GameIcons::Names() {
    std::vector<std::string> out;
    for (const engine::ui::IconPainter& n : kIcons)
        out.push_back(n.name);
    return out;
}
