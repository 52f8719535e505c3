/*
 * Defines a float RGBA colour, nominally 0 to 1 per channel, and its 8-bit counterpart. Arithmetic
 * on Color covers alpha too and does not clamp, so sums may leave that range until Color32 limits
 * and rounds them. The types convert into each other implicitly, with precision lost on the way to
 * Color32.
 */
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/math/Mathf.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

struct Color {
    // A default colour is opaque black, not transparent.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Compares with a tolerance: colours less than about 1e-5 apart count as equal. Color32
    // compares exactly.
    bool operator==(Color o) const {
        Color d = *this - o;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    // Any index other than 0, 1 or 2 reaches alpha.
    float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); false on anything else.
    static bool TryParseHtml(std::string_view text, Color& out);
    // The result does not tell bad text from text that spells the fallback; call TryParseHtml
    // where that matters.
    static Color FromHex(std::string_view text, Color fallback = white()) {
        Color c;
        return TryParseHtml(text, c) ? c : fallback;
    }
    static Color HSVToRGB(float h, float s, float v);
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;

private:
    static uint8_t ToByte(float v) {
        // Clamping first keeps the product within 0..255, so the cast cannot wrap: 1.5 gives 255,
        // -0.2 gives 0 and 0.2 gives 51.
        return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f));
    }
};

}  // namespace engine
