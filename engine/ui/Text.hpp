#pragma once
// A text in its rectangle: TrueType glyphs at fontSize canvas units, aligned to one of nine points,
// wrapped at the rectangle's width, optionally shrunk to fit (bestFit). With supportRichText,
// <b>..</b> and <color=#RRGGBB[AA]>..</color> (also colour names such as red) style parts of it.
// Texts are UTF-8; lengths the game counts are UTF-16 code units (Utf16Length).
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Layout.hpp"

namespace engine::ui {

class Text : public Graphic {
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };
    enum class FontStyle { Normal, Bold };

    std::string text;
    // The default font when null.
    std::shared_ptr<Font> font;
    int fontSize = 40;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    std::shared_ptr<Texture2D> mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    // The size used at the last layout (differs from fontSize with bestFit).
    int cachedFontSize() const { return usedSize_; }
    // The text without markup.
    std::string GetParsedText() const;

    static int Utf16Length(const std::string& utf8);
    static std::vector<uint32_t> DecodeUtf8(const std::string& utf8);
    static std::string EncodeUtf8(const std::vector<uint32_t>& codepoints);

    struct Char {
        uint32_t cp;
        bool bold;
        bool hasColor;
        Color color;
    };
    struct Quad {
        Vector2 min, max;
        Vector4 uv;
        bool hasColor;
        Color color;
        int line;
    };
    struct Layout {
        std::vector<Quad> quads;
        std::vector<float> lineWidths;
        float height = 0;
        bool fits = true;
    };
    // Lays `chars` out at `size` canvas units; maxWidth < 0 does not wrap.
    static void LayoutText(Font& f, const std::vector<Char>& chars, float size, float pixelScale,
                           float maxWidth, float lineSpacing, Layout& out);
    std::vector<Char> Parse() const;

private:
    float PixelScale() const;
    Font* ActiveFont() const;
    // The last layout, reused while nothing that shapes it changed (colours are applied per draw).
    struct CacheKey {
        std::string text;
        int fontSize = 0, minSize = 0, maxSize = 0;
        float width = 0, height = 0, scale = 0, spacing = 0;
        bool bold = false, rich = false, wrap = false, truncate = false, bestFit = false;
        const Font* font = nullptr;
        uint32_t generation = 0;
        bool operator==(const CacheKey&) const = default;
    };
    mutable CacheKey cacheKey_;
    mutable Layout cache_;
    mutable bool cacheValid_ = false;
    mutable int usedSize_ = 0;
};

// Gives the graphic on the same object a drop shadow (Outline: a border all round).
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class Shadow : public Behaviour, public IMeshModifier {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    // The copy's alpha follows the vertices' own alpha (fades fade the shadow too).
    bool useGraphicAlpha = true;
    void ModifyMesh(VertexHelper& vh) override;

protected:
    void AppendCopy(VertexHelper& vh, int count, Vector2 offset) const;
};

class Outline : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine::ui
