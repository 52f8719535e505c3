/*
 * Turns a UTF-8 string with simple markup into glyph quads, and puts a shadow or outline under a
 * finished mesh. Text runs through DecodeUtf8 and Parse, which resolves tags into a style per
 * character, to LayoutText, which breaks lines and places quads relative to the block's top left
 * corner. OnPopulateMesh caches that layout and applies alignment and colour on each call; the
 * preferred sizes lay out afresh. The font's atlas generation is part of the cache key, because
 * cached texture coordinates are valid for one generation only.
 */
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

// The lead byte gives the length and the top bits, and each continuation byte adds six more: E2 82
// AC becomes 0x2, then 0x82, then 0x20AC. Malformed bytes turn into U+FFFD instead of failing the
// whole string.
std::vector<uint32_t> Text::DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        int len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the string yields one replacement character, and
        // decoding stops there.
        if (i + len > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh
        // and a valid character there is kept.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// The reverse of DecodeUtf8, picking the length by the size of the code point: 0xE9 needs two
// bytes and becomes C3 A9.
std::string Text::EncodeUtf8(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t cp : cps) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Code points from 0x10000 up take a surrogate pair in UTF-16 and so count as two.
int Text::Utf16Length(const std::string& utf8) {
    int n = 0;
    for (uint32_t cp : DecodeUtf8(utf8))
        n += cp >= 0x10000 ? 2 : 1;
    return n;
}

// Walks the code points once, keeping a depth for bold and a stack for colours, so nested tags
// return to the outer style when they close. Recognised tags vanish from the output, while unknown
// or malformed ones stay as plain text. A tag left open lasts to the end of the string.
std::vector<Text::Char> Text::Parse() const {
    std::vector<uint32_t> cps = DecodeUtf8(text);
    std::vector<Char> out;
    out.reserve(cps.size());
    const bool baseBold = fontStyle == FontStyle::Bold;
    int boldDepth = 0;
    std::vector<Color> colors;
    // Compares in lower case, so the tag argument must itself be lower case.
    auto matches = [&](size_t i, std::string_view tag) {
        if (i + tag.size() > cps.size()) return false;
        for (size_t k = 0; k < tag.size(); ++k)
            if (std::tolower(static_cast<int>(cps[i + k])) != tag[k]) return false;
        return true;
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        if (supportRichText && cps[i] == '<') {
            if (matches(i, "<b>")) {
                ++boldDepth;
                // One less than the tag's length, since the loop's own ++i takes the last step;
                // the other tags do the same.
                i += 2;
                continue;
            }
            if (matches(i, "</b>")) {
                // A closing tag without an opening one is swallowed and changes nothing, here and
                // for colours.
                if (boldDepth > 0) --boldDepth;
                i += 3;
                continue;
            }
            if (matches(i, "</color>")) {
                if (!colors.empty()) colors.pop_back();
                i += 7;
                continue;
            }
            if (matches(i, "<color=")) {
                size_t end = i + 7;
                // The search for '>' gives up 40 code points after the '<', so a stray opening
                // does not scan the rest of a long text.
                while (end < cps.size() && cps[end] != '>' && end - i < 40)
                    ++end;
                if (end < cps.size() && cps[end] == '>') {
                    std::string value;
                    for (size_t k = i + 7; k < end; ++k)
                        value += static_cast<char>(cps[k] < 0x80 ? cps[k] : '?');
                    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.erase(0, 1);
                    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
                    Color c;
                    static const std::pair<const char*, Color> named[] = {
                        {"white", Color::white()},      {"black", Color::black()},
                        {"red", Color(1, 0, 0)},        {"green", Color(0, 0.5f, 0)},
                        {"blue", Color(0, 0, 1)},       {"yellow", Color(1, 0.92f, 0.016f)},
                        {"orange", Color(1, 0.65f, 0)}, {"grey", Color::gray()},
                        {"gray", Color::gray()}};
                    // An HTML colour counts only with a leading '#'; other values must match a
                    // name in the table exactly, in lower case. If neither works, the '<' falls
                    // through and is printed with the rest of the tag.
                    bool ok = Color::TryParseHtml(value, c) && !value.empty() && value.front() == '#';
                    for (const auto& [n, nc] : named)
                        if (!ok && value == n) {
                            c = nc;
                            ok = true;
                        }
                    if (ok) {
                        colors.push_back(c);
                        i = end;
                        continue;
                    }
                }
            }
        }
        // Dropped so that a CR LF pair makes a single line break.
        if (cps[i] == '\r') continue;
        Char ch;
        ch.cp = cps[i];
        ch.bold = baseBold || boldDepth > 0;
        ch.hasColor = !colors.empty();
        ch.color = colors.empty() ? Color::white() : colors.back();
        out.push_back(ch);
    }
    return out;
}

std::string Text::GetParsedText() const {
    std::vector<uint32_t> cps;
    for (const Char& c : Parse())
        cps.push_back(c.cp);
    return EncodeUtf8(cps);
}

// Lays out in two passes, first choosing line ranges and then placing quads, with y up and the top
// of the block at 0, so the lines lie at negative y. A negative maxWidth turns wrapping off. The
// passed Layout is reused: its old quads and widths are cleared first.
void Text::LayoutText(Font& f, const std::vector<Char>& chars, float size, float pixelScale, float maxWidth,
                      float lineSpacing, Layout& out) {
    out.quads.clear();
    out.lineWidths.clear();
    out.fits = true;
    pixelScale = pixelScale > 0 ? pixelScale : 1.0f;
    // Glyphs are rasterised at a whole pixel size and scaled back by inv. Size 15 at scale 1.5
    // gives 22.5, rounded to 23, and inv = 15 / 23 brings the metrics back to canvas units.
    const int px = std::max(1, static_cast<int>(std::lround(size * pixelScale)));
    const float inv = size / static_cast<float>(px);
    const float asc = f.Ascender(px) * inv, desc = f.Descender(px) * inv;
    const float lineHeight = f.LineHeight(px) * inv * lineSpacing;
    auto advanceOf = [&](size_t i) {
        Font::Glyph g = f.GetGlyph(chars[i].cp, px, chars[i].bold);
        return g.advance * inv;
    };
    // Break into lines: at newlines, and (when wrapping) at the last space that keeps the line inside
    // maxWidth, or inside a word that is longer than a whole line.
    struct Line {
        size_t begin, end;
    };
    std::vector<Line> lines;
    size_t start = 0;
    // The <= lets an empty text, or one that ends in a newline, still produce a last empty line;
    // lines is therefore never empty, which the height below relies on.
    while (start <= chars.size()) {
        float x = 0;
        size_t i = start, lastSpace = SIZE_MAX, breakAt = SIZE_MAX, next = SIZE_MAX;
        for (; i < chars.size(); ++i) {
            uint32_t cp = chars[i].cp;
            if (cp == '\n') {
                breakAt = i;
                next = i + 1;
                break;
            }
            float adv = advanceOf(i);
            if (i > start) adv += f.Kerning(chars[i - 1].cp, cp, px) * inv;
            // With maxWidth 50 and 10 per character, "aaa bbb" overflows at the second b, so the
            // line ends before the space and the next one starts at the first b. Spaces never
            // trigger a break, and i > start gives each line at least one character, without which
            // the loop would not advance.
            if (maxWidth >= 0 && cp != ' ' && x + adv > maxWidth + 0.01f && i > start) {
                if (lastSpace != SIZE_MAX) {
                    breakAt = lastSpace;
                    next = lastSpace + 1;
                } else {
                    // No space on this line, so the word itself is split and the character that
                    // overflowed opens the next line.
                    breakAt = i;
                    next = i;
                }
                break;
            }
            if (cp == ' ') lastSpace = i;
            x += adv;
        }
        if (breakAt == SIZE_MAX) {
            lines.push_back({start, chars.size()});
            break;
        }
        lines.push_back({start, breakAt});
        start = next;
        // Spaces that started a wrapped line would push it right.
        if (next == breakAt + 1 && chars[breakAt].cp == ' ')
            while (start < chars.size() && chars[start].cp == ' ')
                ++start;
    }
    for (size_t li = 0; li < lines.size(); ++li) {
        const float baseline = -asc - static_cast<float>(li) * lineHeight;
        float x = 0, width = 0;
        for (size_t i = lines[li].begin; i < lines[li].end; ++i) {
            Font::Glyph g = f.GetGlyph(chars[i].cp, px, chars[i].bold);
            // Kerning is skipped for the first character of a line, as its predecessor sits on the
            // line above.
            if (i > lines[li].begin) x += f.Kerning(chars[i - 1].cp, chars[i].cp, px) * inv;
            // Glyphs without a visible box, such as spaces, make no quad but still advance x.
            if (g.valid && g.box.width > 0 && g.box.height > 0) {
                Quad q;
                q.min = {x + g.box.x * inv, baseline + g.box.y * inv};
                q.max = {q.min.x + g.box.width * inv, q.min.y + g.box.height * inv};
                q.uv = g.uv;
                q.hasColor = chars[i].hasColor;
                q.color = chars[i].color;
                q.line = static_cast<int>(li);
                out.quads.push_back(q);
            }
            x += g.advance * inv;
            // Trailing spaces stay out of the width, so they do not shift centred or right-aligned
            // lines.
            if (chars[i].cp != ' ') width = x;
        }
        out.lineWidths.push_back(width);
        // Wrapping already keeps lines inside maxWidth, so this catches a single glyph that is
        // wider than the line.
        if (maxWidth >= 0 && width > maxWidth + 0.01f) out.fits = false;
    }
    // The descender is a signed offset, negative below the baseline. Three lines of height 20 with
    // asc 16 and desc -4 make 2 * 20 + 20 = 60.
    out.height = static_cast<float>(lines.size() - 1) * lineHeight + (asc - desc);
}

float Text::PixelScale() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas()->scaleFactor() : 1.0f;
}

// The default font is fetched once, on first use, and shared by the texts that have no font of
// their own. The result can be null, which callers must check.
Font* Text::ActiveFont() const {
    if (font) return font.get();
    static std::shared_ptr<Font> def = Font::Default();
    return def.get();
}

// The atlas is flushed before its texture is handed out for drawing; without a font the plain
// white texture stands in.
std::shared_ptr<Texture2D> Text::mainTexture() const {
    Font* f = ActiveFont();
    if (!f) return Texture2D::whiteTexture();
    f->FlushAtlas();
    return f->texture();
}

// Measured without wrapping, so only newlines break lines and the widest one counts. It uses
// fontSize even when best fit is on.
float Text::preferredWidth() const {
    Font* f = ActiveFont();
    if (!f || text.empty()) return 0;
    Layout l;
    LayoutText(*f, Parse(), static_cast<float>(fontSize), PixelScale(), -1, lineSpacing, l);
    float w = 0;
    for (float lw : l.lineWidths)
        w = std::max(w, lw);
    return w;
}

// Wraps at the rectangle's current width, so that width has to be settled before the height is
// asked for.
float Text::preferredHeight() const {
    Font* f = ActiveFont();
    if (!f || text.empty()) return 0;
    RectTransform* rt = rectTransform();
    float maxW = horizontalOverflow == HorizontalWrapMode::Wrap && rt ? rt->rect().width : -1;
    Layout l;
    LayoutText(*f, Parse(), static_cast<float>(fontSize), PixelScale(), maxW, lineSpacing, l);
    return l.height;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    Font* f = ActiveFont();
    if (!rt || !f || text.empty()) return;
    const Rect r = rt->rect();
    // Holds what the layout depends on. The rectangle's position, the alignment and the base
    // colour are left out because they are applied below on each call, so changing them costs no
    // new layout.
    CacheKey key{text,
                 fontSize,
                 resizeTextMinSize,
                 resizeTextMaxSize,
                 r.width,
                 r.height,
                 PixelScale(),
                 lineSpacing,
                 fontStyle == FontStyle::Bold,
                 supportRichText,
                 horizontalOverflow == HorizontalWrapMode::Wrap,
                 verticalOverflow == VerticalWrapMode::Truncate,
                 resizeTextForBestFit,
                 f,
                 f->atlasGeneration()};
    if (!cacheValid_ || !(key == cacheKey_)) {
        std::vector<Char> chars = Parse();
        const float maxW = key.wrap ? r.width : -1;
        int size = fontSize;
        if (resizeTextForBestFit) {
            // The largest size in range whose layout fits the rectangle.
            int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
            // The smallest size is the result when nothing fits, and the text then overflows.
            size = lo;
            // A binary search: for 10 to 40 it tries 25, then 33 if that fits or 17 if not. It
            // relies on larger sizes not fitting once a smaller one fails.
            while (lo <= hi) {
                int mid = (lo + hi) / 2;
                LayoutText(*f, chars, static_cast<float>(mid), key.scale, maxW, lineSpacing, cache_);
                float w = 0;
                for (float lw : cache_.lineWidths)
                    w = std::max(w, lw);
                if (cache_.fits && cache_.height <= r.height + 0.01f && w <= r.width + 0.01f) {
                    size = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
        }
        const uint32_t before = f->atlasGeneration();
        // Needed even after the search, as cache_ then holds the last size tried, which need not
        // be the one chosen.
        LayoutText(*f, chars, static_cast<float>(size), key.scale, maxW, lineSpacing, cache_);
        usedSize_ = size;
        // Rasterising may have cleared the atlas: lay out again so every glyph is from the new one.
        if (f->atlasGeneration() != before)
            LayoutText(*f, chars, static_cast<float>(size), key.scale, maxW, lineSpacing, cache_);
        // The key was built before the glyphs were requested. Storing the old generation would
        // make the next call miss the cache for nothing.
        key.generation = f->atlasGeneration();
        cacheKey_ = key;
        cacheValid_ = true;
    }
    const Layout& l = cache_;
    // The alignment value is split into a row (a / 3: top, middle, bottom) and a column (a % 3:
    // left, centre, right). The value 5 gives row 1 and column 2, so middle right.
    const int a = static_cast<int>(alignment);
    const float h = l.height;
    float top = r.yMax();
    if (a / 3 == 1) top = r.center().y + h * 0.5f;
    if (a / 3 == 2) top = r.yMin() + h;
    // Repeats the rounding in LayoutText, so the line metrics match those behind the cached quads.
    const int px = std::max(1, static_cast<int>(std::lround(usedSize_ * key.scale)));
    const float inv = static_cast<float>(usedSize_) / static_cast<float>(px);
    const float lineHeight = f->LineHeight(px) * inv * lineSpacing;
    const float desc = f->Descender(px) * inv, asc = f->Ascender(px) * inv;
    for (const Quad& q : l.quads) {
        // Lines are dropped whole once their bottom lies more than half a unit below the
        // rectangle. The first line is always drawn, however small the rectangle is.
        if (key.truncate && q.line > 0) {
            float bottom = top - asc - static_cast<float>(q.line) * lineHeight + desc;
            if (bottom < r.yMin() - 0.5f) continue;
        }
        float w = l.lineWidths[static_cast<size_t>(q.line)];
        float left = r.xMin();
        if (a % 3 == 1) left = r.center().x - w * 0.5f;
        if (a % 3 == 2) left = r.xMax() - w;
        // A colour tag replaces the base colour but its alpha is multiplied by the base alpha, so
        // fading the text fades tagged parts too.
        Color c = q.hasColor ? Color(q.color.r, q.color.g, q.color.b, q.color.a * color.a) : color;
        vh.AddRect({left + q.min.x, top + q.min.y}, {left + q.max.x, top + q.max.y}, {q.uv.x, q.uv.y},
                   {q.uv.z, q.uv.w}, c);
    }
}

// Appends shifted, recoloured copies of the first count vertices and adds no triangles. Until
// Reorder has run, nothing draws the copies.
void Shadow::AppendCopy(VertexHelper& vh, int count, Vector2 offset) const {
    std::vector<UIVertex>& v = vh.vertices();
    for (int i = 0; i < count; ++i) {
        // Taken by value, because push_back may move the vector's storage and leave a reference
        // dangling.
        UIVertex s = v[static_cast<size_t>(i)];
        s.position.x += offset.x;
        s.position.y += offset.y;
        // With useGraphicAlpha a vertex at 0.5 under an effect alpha of 0.5 gives 0.25, so the
        // effect fades along with the graphic.
        float a = useGraphicAlpha ? s.color.a * effectColor.a : effectColor.a;
        s.color = Color(effectColor.r, effectColor.g, effectColor.b, a);
        v.push_back(s);
    }
}

namespace {
// Puts the copies (appended after the originals) underneath them: their triangles go first.
void Reorder(VertexHelper& vh, int originalVerts, int copies) {
    // Both lists are copied out before Clear. The indices still describe the originals alone, so
    // one index list serves each copy with an offset.
    std::vector<UIVertex> verts = vh.vertices();
    std::vector<uint32_t> idx = vh.indices();
    vh.Clear();
    const int n = originalVerts;
    for (int c = 0; c < copies; ++c) {
        for (int i = 0; i < n; ++i) {
            // Copy c starts at n * (c + 1), after the originals. With n = 4 and one copy, vertices
            // 4 to 7 move to 0 to 3 and the originals land on 4 to 7.
            const UIVertex& s = verts[static_cast<size_t>(n * (c + 1) + i)];
            vh.AddVert(s.position, s.color, s.uv);
        }
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            vh.AddTriangle(static_cast<int>(idx[i]) + n * c, static_cast<int>(idx[i + 1]) + n * c,
                           static_cast<int>(idx[i + 2]) + n * c);
    }
    for (int i = 0; i < n; ++i)
        vh.AddVert(verts[static_cast<size_t>(i)].position, verts[static_cast<size_t>(i)].color,
                   verts[static_cast<size_t>(i)].uv);
    // The originals' triangles come last, so they are drawn over the copies; triangle 0, 1, 2
    // becomes 4, 5, 6 in the same example.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        vh.AddTriangle(static_cast<int>(idx[i]) + n * copies, static_cast<int>(idx[i + 1]) + n * copies,
                       static_cast<int>(idx[i + 2]) + n * copies);
}
}  // namespace

// n is taken before AppendCopy grows the mesh, as Reorder needs the original count to tell
// originals from copies.
void Shadow::ModifyMesh(VertexHelper& vh) {
    int n = vh.currentVertCount();
    if (n == 0) return;
    AppendCopy(vh, n, effectDistance);
    Reorder(vh, n, 1);
}

// Four copies at the diagonal offsets surround the graphic. Each AppendCopy reads the first n
// vertices, which are still the originals, and the mesh ends up with five times its vertices and
// triangles.
void Outline::ModifyMesh(VertexHelper& vh) {
    int n = vh.currentVertCount();
    if (n == 0) return;
    const Vector2 d = effectDistance;
    AppendCopy(vh, n, {d.x, d.y});
    AppendCopy(vh, n, {d.x, -d.y});
    AppendCopy(vh, n, {-d.x, d.y});
    AppendCopy(vh, n, {-d.x, -d.y});
    Reorder(vh, n, 4);
}

}  // namespace engine::ui
