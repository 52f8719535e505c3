#include "engine/ui/UISprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace engine::ui {

namespace {

using V = Vector2;
using Sdf = std::function<float(V)>;

float Len(V v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Signed distances in the unit square (y up): negative inside.
float SdCircle(V p, V c, float r) {
    return Len(p - c) - r;
}
float SdBox(V p, V c, V half, float r) {
    V q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    V m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float SdSegment(V p, V a, V b, float r) {
    V pa = p - a, ba = b - a;
    float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
    return Len(pa - ba * h) - r;
}
float SdPolygon(V p, const std::vector<V>& v) {
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        V e = v[j] - v[i], w = p - v[i];
        V b = w - e * Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
        d = std::min(d, Vector2::Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float SdRing(V p, V c, float r, float thickness) {
    return std::fabs(SdCircle(p, c, r)) - thickness * 0.5f;
}
V Rotate(V p, V c, float deg) {
    float a = deg * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    V d = p - c;
    return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

// Paints layers of shapes over each other, antialiased by their distance fields.
class Painter {
public:
    Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Color(1, 1, 1, 0)) {}
    // `sdf` takes points in units of the longer side.
    void Fill(const Sdf& sdf, Color c, float softness = 0) {
        const float s = static_cast<float>(std::max(w_, h_));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                float d = sdf({(x + 0.5f) / s, (y + 0.5f) / s}) * s;
                float a = softness > 0 ? 1.0f - Mathf::SmoothStep(0, 1, (d + softness) / (2 * softness))
                                       : Mathf::Clamp01(0.5f - d);
                a *= c.a;
                if (a <= 0) continue;
                Color& dst = px_[static_cast<size_t>(y) * w_ + x];
                float outA = a + dst.a * (1 - a);
                Color o;
                o.r = (c.r * a + dst.r * dst.a * (1 - a)) / outA;
                o.g = (c.g * a + dst.g * dst.a * (1 - a)) / outA;
                o.b = (c.b * a + dst.b * dst.a * (1 - a)) / outA;
                o.a = outA;
                dst = o;
            }
    }
    std::shared_ptr<Texture2D> Texture(const std::string& name) const {
        auto t = Texture2D::Create(w_, h_, false);
        t->name = name;
        t->set_wrapMode(TextureWrapMode::Clamp);
        t->SetPixels(px_);
        t->Apply(false);
        return t;
    }

private:
    int w_, h_;
    std::vector<Color> px_;
};

Color Hex(const char* h) {
    return Color::FromHex(h);
}

constexpr int kIcon = 128;
const Color kWhite = Color::white();

std::shared_ptr<Texture2D> DrawIcon(UISprites::Icon icon) {
    using I = UISprites::Icon;
    Painter p(kIcon, kIcon);
    switch (icon) {
        case I::Coin:
            p.Fill([](V q) { return SdCircle(q, {0.5f, 0.47f}, 0.44f); }, Hex("#C97A00"));
            p.Fill([](V q) { return SdCircle(q, {0.5f, 0.52f}, 0.44f); }, Hex("#E89B10"));
            p.Fill([](V q) { return SdCircle(q, {0.5f, 0.53f}, 0.36f); }, Hex("#FFC93C"));
            p.Fill([](V q) { return SdRing(q, {0.5f, 0.53f}, 0.27f, 0.035f); }, Hex("#F0A81E"));
            p.Fill([](V q) { return SdBox(q, {0.5f, 0.53f}, {0.055f, 0.16f}, 0.05f); }, Hex("#F0A81E"));
            p.Fill([](V q) { return SdCircle(q, {0.36f, 0.7f}, 0.06f); }, Color(1, 1, 1, 0.65f));
            break;
        case I::Gem: {
            const std::vector<V> body{
                {0.28f, 0.82f}, {0.72f, 0.82f}, {0.94f, 0.6f}, {0.5f, 0.08f}, {0.06f, 0.6f}};
            p.Fill([&](V q) { return SdPolygon(q, body) - 0.015f; }, Hex("#2F8FE0"));
            const std::vector<V> table{{0.36f, 0.82f}, {0.64f, 0.82f}, {0.72f, 0.6f}, {0.28f, 0.6f}};
            p.Fill([&](V q) { return SdPolygon(q, table); }, Hex("#8FD6FF"));
            const std::vector<V> left{{0.06f, 0.6f}, {0.28f, 0.6f}, {0.5f, 0.08f}};
            p.Fill([&](V q) { return SdPolygon(q, left); }, Hex("#2479C4"));
            const std::vector<V> mid{{0.28f, 0.6f}, {0.72f, 0.6f}, {0.5f, 0.08f}};
            p.Fill([&](V q) { return SdPolygon(q, mid); }, Hex("#45AEF5"));
            p.Fill(
                [](V q) {
                    return SdSegment(q, {0.38f, 0.76f}, {0.46f, 0.76f}, 0.025f);
                },
                Color(1, 1, 1, 0.8f));
            break;
        }
        case I::Key: {
            auto shape = [](V q) {
                V r = Rotate(q, {0.5f, 0.5f}, 45);
                float head = SdRing(r, {0.5f, 0.76f}, 0.14f, 0.09f);
                float shaft = SdBox(r, {0.5f, 0.4f}, {0.045f, 0.28f}, 0.03f);
                float tooth1 = SdBox(r, {0.58f, 0.2f}, {0.07f, 0.035f}, 0.02f);
                float tooth2 = SdBox(r, {0.56f, 0.32f}, {0.05f, 0.035f}, 0.02f);
                return std::min({head, shaft, tooth1, tooth2});
            };
            p.Fill([&](V q) { return shape(q + V(0.0f, 0.025f)); }, Hex("#C97A00"));
            p.Fill(shape, Hex("#FFC93C"));
            break;
        }
        case I::Gift:
            p.Fill([](V q) { return SdBox(q, {0.5f, 0.34f}, {0.34f, 0.26f}, 0.05f); }, Hex("#E23E3A"));
            p.Fill([](V q) { return SdBox(q, {0.5f, 0.64f}, {0.41f, 0.09f}, 0.05f); }, Hex("#FF6B66"));
            p.Fill([](V q) { return SdBox(q, {0.5f, 0.44f}, {0.075f, 0.36f}, 0.01f); }, Hex("#FFD23F"));
            p.Fill(
                [](V q) {
                    return std::min(SdRing(q, {0.38f, 0.82f}, 0.09f, 0.06f),
                                    SdRing(q, {0.62f, 0.82f}, 0.09f, 0.06f));
                },
                Hex("#FFD23F"));
            p.Fill([](V q) { return SdCircle(q, {0.5f, 0.76f}, 0.06f); }, Hex("#F5B82E"));
            break;
        case I::Lock:
            p.Fill(
                [](V q) {
                    return std::max(SdRing(q, {0.5f, 0.58f}, 0.2f, 0.085f), 0.56f - q.y);
                },
                Hex("#AEB8C2"));
            p.Fill(
                [](V q) {
                    return std::min(SdBox(q, {0.3f, 0.52f}, {0.0425f, 0.07f}, 0),
                                    SdBox(q, {0.7f, 0.52f}, {0.0425f, 0.07f}, 0));
                },
                Hex("#AEB8C2"));
            p.Fill([](V q) { return SdBox(q, {0.5f, 0.31f}, {0.32f, 0.24f}, 0.07f); }, Hex("#FFC93C"));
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
            break;
        case I::Star: {
            std::vector<V> pts;
            for (int i = 0; i < 10; ++i) {
                float a = (90.0f + i * 36.0f) * Mathf::Deg2Rad;
                float r = i % 2 == 0 ? 0.44f : 0.2f;
                pts.push_back({0.5f + std::cos(a) * r, 0.47f + std::sin(a) * r});
            }
            p.Fill([&](V q) { return SdPolygon(q + V(0, 0.02f), pts) - 0.025f; }, Hex("#E89B10"));
            p.Fill([&](V q) { return SdPolygon(q, pts) - 0.025f; }, Hex("#FFD23F"));
            break;
        }
        case I::ArrowLeft:
        case I::ArrowRight: {
            bool left = icon == I::ArrowLeft;
            p.Fill(
                [left](V q) {
                    if (!left) q.x = 1 - q.x;
                    return std::min(SdSegment(q, {0.62f, 0.82f}, {0.32f, 0.5f}, 0.085f),
                                    SdSegment(q, {0.32f, 0.5f}, {0.62f, 0.18f}, 0.085f));
                },
                kWhite);
            break;
        }
        case I::Sound:
        case I::SoundOff: {
            p.Fill(
                [](V q) {
                    float body = SdBox(q, {0.22f, 0.5f}, {0.09f, 0.13f}, 0.03f);
                    float cone =
                        SdPolygon(q, {{0.26f, 0.63f}, {0.5f, 0.84f}, {0.5f, 0.16f}, {0.26f, 0.37f}}) - 0.02f;
                    return std::min(body, cone);
                },
                kWhite);
            if (icon == I::Sound) {
                p.Fill(
                    [](V q) {
                        V d = q - V(0.5f, 0.5f);
                        float wedge = std::fabs(std::atan2(d.y, d.x)) * Mathf::Rad2Deg - 48.0f;
                        float waves = std::min(SdRing(q, {0.5f, 0.5f}, 0.16f, 0.07f),
                                               SdRing(q, {0.5f, 0.5f}, 0.31f, 0.07f));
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
            break;
        }
        case I::Music:
            p.Fill(
                [](V q) {
                    float h1 = SdCircle(q, {0.3f, 0.24f}, 0.12f), h2 = SdCircle(q, {0.74f, 0.32f}, 0.12f);
                    float s1 = SdBox(q, {0.395f, 0.52f}, {0.03f, 0.28f}, 0),
                          s2 = SdBox(q, {0.835f, 0.6f}, {0.03f, 0.28f}, 0);
                    float beam =
                        SdPolygon(q, {{0.365f, 0.8f}, {0.865f, 0.88f}, {0.865f, 0.74f}, {0.365f, 0.66f}});
                    return std::min({h1, h2, s1, s2, beam});
                },
                kWhite);
            break;
        case I::Vibration:
            p.Fill(
                [](V q) {
                    return std::fabs(SdBox(q, {0.5f, 0.5f}, {0.19f, 0.33f}, 0.07f)) - 0.035f;
                },
                kWhite);
            p.Fill([](V q) { return SdBox(q, {0.5f, 0.24f}, {0.05f, 0.015f}, 0.015f); }, kWhite);
            p.Fill(
                [](V q) {
                    if (q.x > 0.5f) q.x = 1 - q.x;
                    return std::min(SdSegment(q, {0.17f, 0.38f}, {0.17f, 0.62f}, 0.03f),
                                    SdSegment(q, {0.07f, 0.43f}, {0.07f, 0.57f}, 0.03f));
                },
                kWhite);
            break;
        case I::Play:
            p.Fill(
                [](V q) {
                    return SdPolygon(q, {{0.34f, 0.2f}, {0.34f, 0.8f}, {0.82f, 0.5f}}) - 0.04f;
                },
                kWhite);
            break;
        case I::Home:
            p.Fill(
                [](V q) {
                    float roof = SdPolygon(q, {{0.12f, 0.5f}, {0.5f, 0.86f}, {0.88f, 0.5f}}) - 0.03f;
                    float body = SdBox(q, {0.5f, 0.33f}, {0.27f, 0.22f}, 0.03f);
                    float door = SdBox(q, {0.5f, 0.22f}, {0.075f, 0.13f}, 0.02f);
                    return std::max(std::min(roof, body), -door);
                },
                kWhite);
            break;
        case I::Pause:
            p.Fill(
                [](V q) {
                    return std::min(SdBox(q, {0.33f, 0.5f}, {0.1f, 0.32f}, 0.045f),
                                    SdBox(q, {0.67f, 0.5f}, {0.1f, 0.32f}, 0.045f));
                },
                kWhite);
            break;
        case I::Video:
            p.Fill(
                [](V q) {
                    float body = SdBox(q, {0.4f, 0.5f}, {0.3f, 0.22f}, 0.07f);
                    float lens = SdPolygon(q, {{0.68f, 0.5f}, {0.92f, 0.7f}, {0.92f, 0.3f}}) - 0.03f;
                    return std::min(body, lens);
                },
                kWhite);
            break;
        case I::Check:
            p.Fill(
                [](V q) {
                    return std::min(SdSegment(q, {0.2f, 0.52f}, {0.42f, 0.3f}, 0.08f),
                                    SdSegment(q, {0.42f, 0.3f}, {0.82f, 0.72f}, 0.08f));
                },
                kWhite);
            break;
        case I::Close:
            p.Fill(
                [](V q) {
                    return std::min(SdSegment(q, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.08f),
                                    SdSegment(q, {0.25f, 0.75f}, {0.75f, 0.25f}, 0.08f));
                },
                kWhite);
            break;
        case I::Settings:
            p.Fill(
                [](V q) {
                    float d = SdCircle(q, {0.5f, 0.5f}, 0.29f);
                    for (int i = 0; i < 8; ++i) {
                        V r = Rotate(q, {0.5f, 0.5f}, i * 45.0f);
                        d = std::min(d, SdBox(r, {0.5f, 0.82f}, {0.07f, 0.1f}, 0.03f));
                    }
                    return std::max(d, -SdCircle(q, {0.5f, 0.5f}, 0.13f));
                },
                kWhite);
            break;
    }
    return p.Texture("icon");
}

struct Named {
    const char* name;
    UISprites::Icon icon;
};
const Named kIcons[] = {
    {"coin", UISprites::Icon::Coin},
    {"gem", UISprites::Icon::Gem},
    {"key", UISprites::Icon::Key},
    {"gift", UISprites::Icon::Gift},
    {"lock", UISprites::Icon::Lock},
    {"star", UISprites::Icon::Star},
    {"arrow_left", UISprites::Icon::ArrowLeft},
    {"arrow_right", UISprites::Icon::ArrowRight},
    {"sound", UISprites::Icon::Sound},
    {"sound_off", UISprites::Icon::SoundOff},
    {"music", UISprites::Icon::Music},
    {"vibration", UISprites::Icon::Vibration},
    {"play", UISprites::Icon::Play},
    {"home", UISprites::Icon::Home},
    {"pause", UISprites::Icon::Pause},
    {"video", UISprites::Icon::Video},
    {"check", UISprites::Icon::Check},
    {"close", UISprites::Icon::Close},
    {"settings", UISprites::Icon::Settings},
};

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
        std::vector<SpriteAtlas::Source> src;
        for (const Named& n : kIcons)
            src.push_back({n.name, DrawIcon(n.icon), {}});
        Painter circle(kIcon, kIcon);
        circle.Fill([](V q) { return SdCircle(q, {0.5f, 0.5f}, 0.5f - 1.5f / kIcon); }, kWhite);
        src.push_back({"circle", circle.Texture("circle"), {}});
        Painter ring(kIcon, kIcon);
        ring.Fill([](V q) { return SdRing(q, {0.5f, 0.5f}, 0.44f, 0.08f); }, kWhite);
        src.push_back({"ring", ring.Texture("ring"), {}});
        for (int r : {16, 32, 48}) {
            float b = static_cast<float>(r + 2);
            src.push_back({"rounded_" + std::to_string(r), RoundedTexture(r, 0), {b, b, b, b}});
        }
        // A blurred rounded rectangle: sliced, it shadows any button size.
        float sb = 32 + 18 + 4;
        src.push_back({"shadow", RoundedTexture(32, 0, 18.0f), {sb, sb, sb, sb}});
        Painter sq(8, 8);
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
    for (const Named& n : kIcons)
        if (n.icon == icon) return Get(n.name);
    return nullptr;
}

std::vector<std::string> UISprites::Names() {
    std::vector<std::string> out;
    for (const Named& n : kIcons)
        out.push_back(n.name);
    for (const char* s : {"circle", "ring", "rounded_16", "rounded_32", "rounded_48", "shadow", "square"})
        out.push_back(s);
    return out;
}

std::shared_ptr<Sprite> UISprites::RoundedRect(int radius) {
    int r = radius <= 20 ? 16 : (radius <= 40 ? 32 : 48);
    return Get("rounded_" + std::to_string(r));
}

std::shared_ptr<Sprite> UISprites::MakeRoundedRect(int radius, int size) {
    radius = std::max(1, radius);
    auto tex = RoundedTexture(radius, size);
    float b = static_cast<float>(radius + 2);
    return Sprite::Create(tex, Vector4(b, b, b, b));
}

std::shared_ptr<Sprite> UISprites::Gradient(Color top, Color bottom, int height) {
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
