/*
 * Turns code points into glyph bitmaps packed in one texture, and gives the measurements text
 * layout needs. GetGlyph looks in a cache first; on a miss it sets the face's size, rasterises,
 * finds room with Place and copies the coverage into the atlas pixels, which FlushAtlas later
 * uploads. One FreeType face serves all sizes, so size-dependent reads must follow SetSize. When
 * the atlas is full, ResetAtlas empties the glyph cache and raises the generation, so texture
 * coordinates and Glyph references taken earlier no longer hold.
 */
#include "engine/ui/Font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.hpp"

namespace engine::ui {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kMaxAtlasSize = 2048;
FT_Face Face(void* f) {
    return static_cast<FT_Face>(f);
}
// Packs the three values into separate bits: bold in bit 0, the size in bits 1 to 19, the code
// point from bit 20 up. 'A' (65) at 32 pixels in bold gives (65 << 20) + 64 + 1.
uint64_t Key(uint32_t cp, int px, bool bold) {
    return (static_cast<uint64_t>(cp) << 20) ^ (static_cast<uint64_t>(px & 0x7FFFF) << 1) ^ (bold ? 1u : 0u);
}
}  // namespace

Font::~Font() {
    // The face goes first, because FT_Done_FreeType also frees the faces its library still holds.
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::shared_ptr<Font> f(new Font());
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        if (error) *error = "FreeType could not start";
        return nullptr;
    }
    // Owned by f from here on, so the early return below frees the library through the destructor.
    f->library_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        if (error) *error = "cannot read font " + path;
        return nullptr;
    }
    f->face_ = face;
    f->name_ = std::filesystem::path(path).stem().string();
    f->ResetAtlas(kAtlasSize);
    return f;
}

std::string Font::DefaultFontPath() {
    namespace fs = std::filesystem;
    const char* names[] = {"Comfortaa-Bold.ttf"};
    std::vector<fs::path> dirs;
    if (const char* env = std::getenv("FLUME_ASSETS")) dirs.emplace_back(fs::path(env) / "fonts");
#ifdef FLUME_SOURCE_ASSETS
    dirs.emplace_back(fs::path(FLUME_SOURCE_ASSETS) / "fonts");
#endif
    dirs.emplace_back("assets/fonts");
    for (const auto& d : dirs)
        for (const char* n : names) {
            std::error_code ec;
            if (fs::exists(d / n, ec)) return (d / n).string();
        }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

std::shared_ptr<Font> Font::Default() {
    // Runs once, and the result is kept even when it is null, so a failed load is not tried again.
    static std::shared_ptr<Font> font = [] {
        std::string err;
        auto f = Load(DefaultFontPath(), &err);
        if (!f) {
            Log::Warning("UI: ", err, "; trying DejaVu Sans Bold");
            f = Load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &err);
        }
        if (!f) Log::Error("UI: no font found (", err, "); texts will not show");
        return f;
    }();
    return font;
}

void Font::ResetAtlas(int size) {
    // A new size means a new texture object, so a pointer taken from texture() before the atlas
    // grew still shows the old one.
    if (!atlas_ || atlas_->width() != size) {
        atlas_ = Texture2D::Create(size, size, false);
        atlas_->name = "FontAtlas:" + name_;
        atlas_->set_wrapMode(TextureWrapMode::Clamp);
    }
    // White everywhere with coverage in alpha, so glyphs and sprites share one shader.
    uint8_t* px = atlas_->GetRawTextureData();
    const size_t n = static_cast<size_t>(size) * size;
    for (size_t i = 0; i < n; ++i) {
        px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
        px[i * 4 + 3] = 0;
    }
    glyphs_.clear();
    penX_ = penY_ = 1;
    shelfH_ = 0;
    ++generation_;
    dirty_ = true;
}

bool Font::SetSize(int px) {
    if (px == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(px)) != 0) return false;
    currentSize_ = px;
    return true;
}

// Fills the atlas in shelves as high as their tallest glyph, with a one-pixel gap so that
// filtering does not pick up a neighbour. In a 1024 atlas with penX_ at 1010, a glyph 20 wide
// gives 1031, so the pen returns to x 1 and moves on by shelfH_ + 1. The pen may have moved even
// when this returns false; GetGlyph then resets the atlas.
bool Font::Place(int w, int h, int& x, int& y) {
    const int size = atlas_->width();
    if (penX_ + w + 1 > size) {
        penX_ = 1;
        penY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (penY_ + h + 1 > size) return false;
    x = penX_;
    y = penY_;
    penX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int px, bool bold) {
    px = std::clamp(px, 1, 512);
    uint64_t key = Key(cp, px, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    // Failures are cached as invalid glyphs too, so they are not tried again until the next reset.
    if (!SetSize(px)) return glyphs_[key] = g;
    FT_Face face = Face(face_);
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return glyphs_[key] = g;
    FT_GlyphSlot slot = face->glyph;
    FT_Pos strength = 0;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // In 1/64 pixel: a sixteenth of the size, but at least one pixel. Size 32 gives 128 (two
        // pixels), size 12 gives 64. The advance below grows by the same amount, so bold letters
        // keep their spacing.
        strength = std::max<FT_Pos>(64, px * 64 / 16);
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyphs_[key] = g;
    const FT_Bitmap& bm = slot->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    g.valid = true;
    g.advance = static_cast<float>(slot->advance.x + strength) / 64.0f;
    // bitmap_top is the top row's height above the baseline, so a glyph 14 rows high with its top
    // at 10 starts at -4.
    g.box = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h),
             static_cast<float>(w), static_cast<float>(h)};
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!Place(w, h, x, y)) {
            // Out of room: grow once, then start over (texts rebuild their meshes every frame).
            ResetAtlas(std::min(atlas_->width() * 2, kMaxAtlasSize));
            if (!Place(w, h, x, y)) return glyphs_[key] = Glyph{};
        }
        const int size = atlas_->width();
        uint8_t* dst = atlas_->GetRawTextureData();
        for (int row = 0; row < h; ++row) {
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
            // FreeType rows run top-down; the texture's bottom-up.
            uint8_t* line = dst + (static_cast<size_t>(y + h - 1 - row) * size + x) * 4;
            for (int col = 0; col < w; ++col)
                line[col * 4 + 3] = src[col];
        }
        const float s = static_cast<float>(size);
        g.uv = {x / s, y / s, (x + w) / s, (y + h) / s};
        dirty_ = true;
    }
    return glyphs_[key] = g;
}

float Font::Kerning(uint32_t left, uint32_t right, int px) {
    FT_Face face = Face(face_);
    if (!FT_HAS_KERNING(face) || !SetSize(px)) return 0;
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                   &k);
    return static_cast<float>(k.x) / 64.0f;
}

float Font::Ascender(int px) {
    auto it = metrics_.find(px);
    // A size's first use fills all three metrics; Descender and LineHeight call this method for
    // that effect and then read the entry. If the size cannot be set, zeros are stored.
    if (it == metrics_.end()) {
        Metrics m;
        if (SetSize(px)) {
            const FT_Size_Metrics& sm = Face(face_)->size->metrics;
            m.ascender = static_cast<float>(sm.ascender) / 64.0f;
            m.descender = static_cast<float>(sm.descender) / 64.0f;
            m.lineHeight = static_cast<float>(sm.height) / 64.0f;
        }
        it = metrics_.emplace(px, m).first;
    }
    return it->second.ascender;
}

float Font::Descender(int px) {
    Ascender(px);
    return metrics_[px].descender;
}

float Font::LineHeight(int px) {
    Ascender(px);
    return metrics_[px].lineHeight;
}

void Font::FlushAtlas() {
    if (!dirty_) return;
    atlas_->Apply(false);
    dirty_ = false;
}

}  // namespace engine::ui
