#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Texture.hpp"
#include "game/graphics/ParallelGaussianBlur.hpp"

using HC::Core::ParallelGaussianBlur;

namespace {

// The blur written the slow, obvious way: four int channel arrays, and for every box a copy, a
// horizontal pass and a vertical pass with a running sum, each average taken in double precision and
// rounded halves to even. Reads beyond a row's or column's ends take the end value, whatever the width
// of the box. The fast blur must match it byte for byte.
using Channel = std::vector<int>;

void PlainHorizontal(const Channel& src, Channel& dst, int w, int h, int r) {
    const double iar = 1.0 / (r + r + 1);
    for (int y = 0; y < h; ++y) {
        auto at = [&](int x) { return src[static_cast<size_t>(y * w + std::clamp(x, 0, w - 1))]; };
        const int fv = at(0);
        int sum = (r + 1) * fv;
        for (int k = 0; k < r; ++k)
            sum += at(k);
        for (int j = 0; j < w; ++j) {
            sum += at(j + r) - at(j - r - 1);
            dst[static_cast<size_t>(y * w + j)] = static_cast<int>(std::nearbyint(sum * iar));
        }
    }
}

void PlainVertical(const Channel& src, Channel& dst, int w, int h, int r) {
    const double iar = 1.0 / (r + r + 1);
    for (int x = 0; x < w; ++x) {
        auto at = [&](int y) { return src[static_cast<size_t>(std::clamp(y, 0, h - 1) * w + x)]; };
        int sum = (r + 1) * at(0);
        for (int k = 0; k < r; ++k)
            sum += at(k);
        for (int j = 0; j < h; ++j) {
            sum += at(j + r) - at(j - r - 1);
            dst[static_cast<size_t>(j * w + x)] = static_cast<int>(std::nearbyint(sum * iar));
        }
    }
}

void PlainBox(Channel& a, Channel& b, int w, int h, int r) {
    b = a;
    PlainHorizontal(b, a, w, h, r);
    PlainVertical(a, b, w, h, r);
}

std::vector<uint8_t> PlainBlur(const std::vector<uint8_t>& rgba, int w, int h, int sigma) {
    const std::vector<int> boxes = ParallelGaussianBlur::BoxesForGauss(sigma, 3);
    std::vector<uint8_t> out(rgba.size());
    for (int c = 0; c < 4; ++c) {
        Channel s(static_cast<size_t>(w * h)), d(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = rgba[i * 4 + static_cast<size_t>(c)];
        PlainBox(s, d, w, h, (boxes[0] - 1) / 2);
        PlainBox(d, s, w, h, (boxes[1] - 1) / 2);
        PlainBox(s, d, w, h, (boxes[2] - 1) / 2);
        for (size_t i = 0; i < s.size(); ++i)
            out[i * 4 + static_cast<size_t>(c)] = static_cast<uint8_t>(d[i]);
    }
    return out;
}

std::vector<uint8_t> RandomImage(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (uint8_t& v : px)
        v = static_cast<uint8_t>(rng() & 0xFF);
    return px;
}

TEST(ParallelGaussianBlurTest, BoxSizesFollowTheStandardDeviation) {
    struct Case {
        int sigma;
        std::vector<int> boxes;
    } cases[] = {{0, {1, 1, 1}}, {1, {1, 1, 3}},  {2, {3, 3, 5}},
                 {3, {5, 5, 7}}, {5, {9, 9, 11}}, {20, {39, 39, 41}}};
    for (const Case& c : cases)
        EXPECT_EQ(ParallelGaussianBlur::BoxesForGauss(c.sigma, 3), c.boxes) << "sigma " << c.sigma;
}

TEST(ParallelGaussianBlurTest, MatchesThePlainBlurExactly) {
    struct Case {
        int w, h, sigma, workers;
    } cases[] = {{64, 48, 1, 1},   {64, 48, 2, 8},   {97, 61, 3, 3},   {128, 128, 5, 8}, {131, 77, 5, 2},
                 {200, 150, 9, 8}, {120, 90, 20, 8}, {33, 200, 20, 5}, {256, 17, 60, 8}, {40, 40, 90, 4}};
    uint32_t seed = 1;
    for (const Case& c : cases) {
        std::vector<uint8_t> img = RandomImage(c.w, c.h, seed++);
        const std::vector<uint8_t> expected = PlainBlur(img, c.w, c.h, c.sigma);
        ParallelGaussianBlur::Blur(img.data(), c.w, c.h, c.sigma, c.workers);
        EXPECT_EQ(img, expected) << c.w << "x" << c.h << " sigma " << c.sigma << " on " << c.workers
                                 << " workers";
    }
}

TEST(ParallelGaussianBlurTest, UniformImageAndRadiusZeroStayUnchanged) {
    std::vector<uint8_t> uniform(static_cast<size_t>(50 * 40 * 4));
    for (size_t i = 0; i < uniform.size(); ++i)
        uniform[i] = static_cast<uint8_t>(40 + 50 * (i % 4));
    for (int sigma : {1, 4, 20}) {
        std::vector<uint8_t> img = uniform;
        ParallelGaussianBlur::Blur(img.data(), 50, 40, sigma);
        EXPECT_EQ(img, uniform) << "sigma " << sigma;
    }
    // Sigma 0 gives three boxes of width 1: radius 0 everywhere.
    std::vector<uint8_t> noise = RandomImage(37, 23, 99);
    std::vector<uint8_t> img = noise;
    ParallelGaussianBlur::Blur(img.data(), 37, 23, 0);
    EXPECT_EQ(img, noise);
}

TEST(ParallelGaussianBlurTest, BoxWiderThanTheImageReadsTheEdgesOnly) {
    // One pixel wide: rows cannot change, so only the columns blur; and a 2x2 image under a box of 7.
    struct Case {
        int w, h, sigma;
    } cases[] = {{1, 30, 3}, {1, 1, 5}, {2, 2, 3}, {2, 2, 20}, {3, 1, 8}};
    uint32_t seed = 50;
    for (const Case& c : cases) {
        std::vector<uint8_t> img = RandomImage(c.w, c.h, seed++);
        const std::vector<uint8_t> expected = PlainBlur(img, c.w, c.h, c.sigma);
        ParallelGaussianBlur::Blur(img.data(), c.w, c.h, c.sigma, 8);
        EXPECT_EQ(img, expected) << c.w << "x" << c.h << " sigma " << c.sigma;
    }
    // A 2x2 image under a box far wider than itself averages towards its edge values, never past them.
    std::vector<uint8_t> two = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    ParallelGaussianBlur::Blur(two.data(), 2, 2, 20);
    for (int x = 0; x < 2; ++x)
        EXPECT_EQ(two[static_cast<size_t>(x * 4)], two[static_cast<size_t>(8 + x * 4)])
            << "columns are uniform";
    EXPECT_EQ(two[3], 255);
}

TEST(ParallelGaussianBlurTest, TextureBlurredInPlaceAndTimed) {
    engine::Texture2D tex(16, 16, false);
    tex.SetPixel(8, 8, engine::Color(1, 1, 1, 1));
    ParallelGaussianBlur::GaussianBlur(tex, 2);
    EXPECT_LT(tex.GetPixel(8, 8).r, 0.5f);
    EXPECT_GT(tex.GetPixel(9, 8).r, 0.0f);
    EXPECT_GE(ParallelGaussianBlur::TimeUsedMilliseconds, 0.0);
}

}  // namespace
