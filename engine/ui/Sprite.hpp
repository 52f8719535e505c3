#pragma once
// A picture for the interface: a rectangle of a texture (in pixels, bottom-left origin), a pivot, a
// border for nine-slicing (left, bottom, right, top, in pixels) and the pixels per canvas unit of its
// native size. Sprites are shared read-only data (shared_ptr); many images may show one.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/render/Texture.hpp"

namespace engine::ui {

class Sprite {
public:
    std::string name;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          Vector4 border = {});
    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Vector4 border = {});
    // A PNG file as one sprite; nullptr (with the reason in `error`) when it cannot be read.
    static std::shared_ptr<Sprite> LoadFromFile(const std::string& path, Vector4 border = {},
                                                std::string* error = nullptr);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    Vector4 border() const { return border_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Texture coordinates of the sprite's rectangle (xMin, yMin, xMax, yMax) and of its inner,
    // border-free part.
    Vector4 outerUV() const;
    Vector4 innerUV() const;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    Vector4 border_;
    float pixelsPerUnit_ = 100.0f;
};

// Several sprites on one texture, so a screen of them draws in few batches. Made from a PNG and a
// list of named rectangles, or packed at run time from separate pictures.
class SpriteAtlas {
public:
    struct Entry {
        std::string name;
        Rect rect;
        Vector4 border;
    };
    // A PNG and its named rectangles; nullptr (and `error`) when the picture cannot be read.
    static std::shared_ptr<SpriteAtlas> Load(const std::string& pngPath, const std::vector<Entry>& entries,
                                             std::string* error = nullptr);
    // A PNG and a JSON file {"sprites": [{"name", "x", "y", "w", "h", "border": [l, b, r, t]}]}.
    static std::shared_ptr<SpriteAtlas> LoadWithJson(const std::string& pngPath, const std::string& jsonPath,
                                                     std::string* error = nullptr);

    struct Source {
        std::string name;
        std::shared_ptr<Texture2D> texture;
        Vector4 border;
    };
    // Packs the pictures into one texture, 2 px apart with each edge repeated into the gap, so bilinear
    // filtering neither bleeds between pictures nor fades a picture out at its border.
    static std::shared_ptr<SpriteAtlas> Pack(const std::vector<Source>& sources, int maxSize = 2048);

    // nullptr when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }

private:
    std::shared_ptr<Texture2D> texture_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine::ui
