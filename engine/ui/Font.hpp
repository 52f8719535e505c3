#pragma once
// A TrueType font read with FreeType. Glyphs are rasterised on first use, per pixel size, into one
// shared atlas texture (white, coverage in alpha). Fonts are shared (shared_ptr); the default font is
// the game's bundled rounded bold face, or DejaVu Sans Bold where that is missing.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/Rect.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/render/Texture.hpp"

namespace engine::ui {

class Font {
public:
    struct Glyph {
        bool valid = false;
        // Pixels at the raster size: pen advance, and the bitmap's box relative to the pen on the
        // baseline (y up).
        float advance = 0;
        Rect box;
        // Atlas coordinates (uMin, vMin, uMax, vMax).
        Vector4 uv;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // nullptr (with the reason in `error`) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr);
    // The shared default font (loaded once); nullptr only when no font file can be found at all.
    static std::shared_ptr<Font> Default();
    // Where the default font is looked for: $FLUME_ASSETS/fonts, the source tree's assets, then the system.
    static std::string DefaultFontPath();

    const std::string& name() const { return name_; }
    // A code point at a pixel size; bold thickens the outline. Missing characters give the font's
    // replacement glyph (or an invalid glyph when it has none).
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize, bool bold);
    float Kerning(uint32_t left, uint32_t right, int pixelSize);
    // Pixels at that size: distance from the baseline to the top and (negative) to the bottom of the
    // font's tallest glyphs, and from one baseline to the next.
    float Ascender(int pixelSize);
    float Descender(int pixelSize);
    float LineHeight(int pixelSize);

    const std::shared_ptr<Texture2D>& texture() const { return atlas_; }
    // Bumped when the atlas was cleared to make room (cached texture coordinates are then stale).
    uint32_t atlasGeneration() const { return generation_; }
    // Sends newly rasterised glyphs to the texture (the renderer calls it before drawing).
    void FlushAtlas();

private:
    Font() = default;
    bool SetSize(int pixelSize);
    bool Place(int w, int h, int& x, int& y);
    void ResetAtlas(int size);

    struct Metrics {
        float ascender = 0, descender = 0, lineHeight = 0;
    };
    std::string name_;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int currentSize_ = -1;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
    std::shared_ptr<Texture2D> atlas_;
    int penX_ = 1, penY_ = 1, shelfH_ = 0;
    uint32_t generation_ = 1;
    bool dirty_ = false;
};

}  // namespace engine::ui
