/*
 * Makes sprites, each a pixel rectangle of a texture with a pivot and a border, and atlases that
 * look sprites up by name. Every path here ends in the Create that takes a rectangle; the others
 * only prepare its texture and rectangle. An atlas comes from one picture plus a list of
 * rectangles, which may be read from JSON, or is packed at run time from separate textures. A
 * picture or description that cannot be loaded gives null, while a bad entry is skipped and the
 * rest still load. Sprites share ownership of their texture, so they can outlive their atlas.
 */
#include "engine/ui/Sprite.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/platform/DataReader.hpp"

namespace engine::ui {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    auto s = std::make_shared<Sprite>();
    // Only a default: the atlas builders overwrite it with the entry's own name.
    if (texture) s->name = texture->name;
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // Zero or negative falls back to 100, so the stored value is always above zero.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->border_ = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Vector4 border) {
    if (!texture) return nullptr;
    // Measured before the call below, which moves the texture away.
    Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), r, {0.5f, 0.5f}, 100.0f, border);
}

std::shared_ptr<Sprite> Sprite::LoadFromFile(const std::string& path, Vector4 border, std::string* error) {
    auto tex = Texture2D::LoadFromFile(path, error);
    if (!tex) return nullptr;
    tex->set_wrapMode(TextureWrapMode::Clamp);
    return Create(std::move(tex), border);
}

// Texture coordinates of the whole rectangle as minimum x, minimum y, maximum x, maximum y. A 64
// by 64 rectangle at the origin of a 128 pixel texture gives 0, 0, 0.5, 0.5. The size check avoids
// a division by zero.
Vector4 Sprite::outerUV() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

// The same rectangle moved inwards by the border: x and y add to the minimum sides, z and w come
// off the maximum sides. With a border of 16 all round, that 64 pixel rectangle gives 0.125 to
// 0.375 on both axes.
Vector4 Sprite::innerUV() const {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {(rect_.xMin() + border_.x) / w, (rect_.yMin() + border_.y) / h, (rect_.xMax() - border_.z) / w,
            (rect_.yMax() - border_.w) / h};
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& pngPath, const std::vector<Entry>& entries,
                                               std::string* error) {
    auto tex = Texture2D::LoadFromFile(pngPath, error);
    if (!tex) return nullptr;
    tex->set_wrapMode(TextureWrapMode::Clamp);
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->texture_ = tex;
    const Rect bounds{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    for (const Entry& e : entries) {
        // A rectangle outside the picture would sample the neighbours' pixels; clip it.
        Rect r =
            Rect::MinMaxRect(std::max(e.rect.xMin(), bounds.xMin()), std::max(e.rect.yMin(), bounds.yMin()),
                             std::min(e.rect.xMax(), bounds.xMax()), std::min(e.rect.yMax(), bounds.yMax()));
        if (r.width <= 0 || r.height <= 0) {
            Log::Warning("SpriteAtlas ", pngPath, ": sprite '", e.name, "' lies outside the picture");
            continue;
        }
        auto s = Sprite::Create(tex, r, {0.5f, 0.5f}, 100.0f, e.border);
        s->name = e.name;
        // A repeated name replaces the earlier sprite.
        atlas->sprites_[e.name] = s;
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadWithJson(const std::string& pngPath,
                                                       const std::string& jsonPath, std::string* error) {
    auto doc = DataReader::FromFile(jsonPath, error);
    if (!doc) return nullptr;
    std::vector<Entry> entries;
    for (const DataReader& item : doc->Items("sprites")) {
        Entry e;
        e.name = item.GetString("name", "");
        // Missing numbers become 0, so an entry without a width or height has an empty rectangle,
        // which Load skips with a warning.
        e.rect = {item.GetFloat("x", 0), item.GetFloat("y", 0), item.GetFloat("w", 0), item.GetFloat("h", 0)};
        auto b = item.Items("border", DataReader::Optional);
        // A border counts only with exactly four numbers; otherwise the entry keeps its default
        // one.
        if (b.size() == 4) e.border = {b[0].AsFloat(0), b[1].AsFloat(0), b[2].AsFloat(0), b[3].AsFloat(0)};
        if (e.name.empty()) {
            item.Report("name", "a sprite needs a name; skipped");
            continue;
        }
        entries.push_back(e);
    }
    return Load(pngPath, entries, error);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Pack(const std::vector<Source>& sources, int maxSize) {
    // Two pixels leave room for one repeated edge pixel from each of two neighbours, and keep the
    // writes at x - 1 and y - 1 inside the texture.
    constexpr int kGap = 2;
    // Shelf packing, tallest first: good enough for a few dozen icons and shapes.
    std::vector<size_t> order;
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i].texture) order.push_back(i);
    // Tallest first means the first picture on a shelf sets its height, so little is wasted above
    // the others. The stable sort keeps equal heights in source order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sources[a].texture->height() > sources[b].texture->height();
    });
    int width = 256;
    // With a gap on both sides of the widest picture, one at the start of a shelf always fits and
    // never wraps again.
    for (size_t i : order)
        width = std::max(width, sources[i].texture->width() + kGap * 2);
    struct Place {
        size_t src;
        int x, y;
    };
    std::vector<Place> places;
    int height = 0;
    // Lays everything out afresh at each width, doubling it until the result is no taller than
    // wide or the width has reached maxSize. Three 128 pixel squares at width 256 take a shelf
    // each, since 132 + 128 + 2 is over 256, and reach height 392; at 512 they share one shelf of
    // height 132.
    for (;;) {
        places.clear();
        int x = kGap, y = kGap, shelf = 0;
        for (size_t i : order) {
            const auto& t = sources[i].texture;
            if (x + t->width() + kGap > width) {
                x = kGap;
                y += shelf + kGap;
                shelf = 0;
            }
            places.push_back({i, x, y});
            x += t->width() + kGap;
            shelf = std::max(shelf, t->height());
        }
        height = y + shelf + kGap;
        if (height <= width || width >= maxSize) break;
        width *= 2;
    }
    int texH = 1;
    // Rounds the height up to a power of two: 132 becomes 256.
    while (texH < height)
        texH *= 2;
    auto atlas = std::make_shared<SpriteAtlas>();
    auto tex = Texture2D::Create(width, texH, false);
    tex->name = "UIAtlas";
    tex->set_wrapMode(TextureWrapMode::Clamp);
    uint8_t* dst = tex->GetRawTextureData();
    std::fill(dst, dst + static_cast<size_t>(width) * texH * 4, uint8_t{0});
    for (const Place& p : places) {
        const Source& s = sources[p.src];
        const auto& px = s.texture->GetPixels32();
        const int w = s.texture->width(), h = s.texture->height();
        if (p.x + w > width || p.y + h > texH) {
            Log::Warning("SpriteAtlas: '", s.name, "' does not fit in ", maxSize, " px; left out");
            continue;
        }
        for (int row = 0; row < h; ++row)
            std::copy_n(reinterpret_cast<const uint8_t*>(&px[static_cast<size_t>(row) * w]), w * 4,
                        dst + (static_cast<size_t>(p.y + row) * width + p.x) * 4);
        // The picture's edge repeated one pixel into the gap: filtering at its border then blends the edge
        // with itself, not with the empty gap. Without it a square stretched over the whole screen fades
        // out towards its sides, and a full-screen dim or fade shows the picture under it round the edges.
        auto texel = [&](int x, int y) { return dst + (static_cast<size_t>(y) * width + x) * 4; };
        for (int row = 0; row < h; ++row) {
            std::copy_n(texel(p.x, p.y + row), 4, texel(p.x - 1, p.y + row));
            std::copy_n(texel(p.x + w - 1, p.y + row), 4, texel(p.x + w, p.y + row));
        }
        // Copies w + 2 pixels, side columns included, so the corners are filled too; the columns
        // must therefore be written first.
        std::copy_n(texel(p.x - 1, p.y), (w + 2) * 4, texel(p.x - 1, p.y - 1));
        std::copy_n(texel(p.x - 1, p.y + h - 1), (w + 2) * 4, texel(p.x - 1, p.y + h));
        auto sprite = Sprite::Create(tex,
                                     Rect(static_cast<float>(p.x), static_cast<float>(p.y),
                                          static_cast<float>(w), static_cast<float>(h)),
                                     {0.5f, 0.5f}, 100.0f, s.border);
        sprite->name = s.name;
        atlas->sprites_[s.name] = sprite;
    }
    // Has to follow the last write through dst and come before Compact.
    tex->Apply(false);
    // Drawn from the copy the GPU takes; the packed pictures are rarely read again on this side.
    tex->Compact();
    atlas->texture_ = tex;
    return atlas;
}

// Gives null for an unknown name.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

}  // namespace engine::ui
