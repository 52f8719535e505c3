/*
 * Parses hex colour text and converts hue, saturation and value to RGB.
 */
#include "engine/math/Color.hpp"

#include <cmath>

namespace engine {

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Color::TryParseHtml(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts at 1, so six digits give an opaque colour. `out` is written only after every
    // pair has parsed and stays untouched on failure.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int hi = HexDigit(text[i * 2]), lo = HexDigit(text[i * 2 + 1]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = (hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

Color Color::HSVToRGB(float h, float s, float v) {
    // Hue wraps at 1 and is split into six sectors. Hue 0.25 becomes 1.5: sector 1 with f = 0.5,
    // so full s and v give (0.5, 1, 0).
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    int i = static_cast<int>(std::floor(h)) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

}  // namespace engine
