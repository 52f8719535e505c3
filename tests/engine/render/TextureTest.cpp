// Textures on the CPU: pixels, wrap modes and PNG files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/Texture.hpp"

using namespace engine;

namespace {

TEST(TextureTest, PngKeepsPixelsAndTheBottomLeftOrigin) {
    Texture2D t(3, 2, false);
    t.SetPixel(0, 0, Color::red());  // bottom-left
    t.SetPixel(2, 1, Color(0, 0, 1, 0.5f));
    std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    // Starts at another size on purpose: LoadImage has to take the size from the file.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    EXPECT_EQ(Color32(back.GetPixel(0, 0)), Color32(255, 0, 0, 255));
    // 0.5 * 255 = 127.5, which rounds up to 128.
    EXPECT_EQ(Color32(back.GetPixel(2, 1)), Color32(0, 0, 255, 128));
    // A pixel nobody set is transparent black, and the file keeps that too.
    EXPECT_EQ(Color32(back.GetPixel(1, 1)), Color32(0, 0, 0, 0));

    auto path = (std::filesystem::temp_directory_path() / "flume_texture_test.png").string();
    ASSERT_TRUE(t.SavePNG(path));
    auto loaded = Texture2D::LoadFromFile(path);
    ASSERT_TRUE(loaded);
    // The name comes from the file name without its folder and extension.
    EXPECT_EQ(loaded->name, "flume_texture_test");
    EXPECT_EQ(Color32(loaded->GetPixel(0, 0)), Color32(255, 0, 0, 255));
    std::remove(path.c_str());
}

TEST(TextureTest, UnreadableFilesReportWhy) {
    std::string error;
    EXPECT_EQ(Texture2D::LoadFromFile("/no/such/file.png", &error), nullptr);
    // The message has to contain the path, so that whoever reads it knows which file failed.
    EXPECT_NE(error.find("/no/such/file.png"), std::string::npos);
    Texture2D t(2, 2);
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(t.LoadImage(junk, sizeof(junk)));
    EXPECT_EQ(t.width(), 2) << "a failed load keeps the texture as it was";
}

TEST(TextureTest, CompactAndLazyPicturesReadAsTheyWerePainted) {
    Texture2D t(64, 32, false);
    for (int x = 0; x < 64; x += 3)
        t.SetPixel(x, x % 32, Color(x / 64.0f, 0.5f, 1, 0.75f));
    // A copy taken before compacting, to compare with afterwards.
    const std::vector<Color32> painted = t.GetPixels32();
    const std::vector<uint8_t> png = t.EncodeToPNG();
    t.Compact();
    EXPECT_TRUE(t.isCompact());
    EXPECT_EQ(t.width(), 64);
    EXPECT_EQ(t.height(), 32);
    // Encoding needs the pixels, so this compares the content and also triggers the inflation
    // checked next.
    EXPECT_EQ(t.EncodeToPNG(), png);
    EXPECT_FALSE(t.isCompact()) << "a read inflates the pixels again";
    t.Compact();
    t.SetPixel(1, 1, Color::red());  // a change inflates first, so nothing else is lost
    EXPECT_EQ(Color32(t.GetPixel(1, 1)), Color32(255, 0, 0, 255));
    // The loop above painted (3, 3), as x = 3 gives y = 3 % 32, so this pixel holds real content
    // that an edit at (1, 1) must not lose.
    EXPECT_EQ(t.GetPixels32()[3 * 64 + 3], painted[3 * 64 + 3]);

    int paints = 0;
    Texture2D lazy(8, 8, false);
    // The source runs at the first access and paints through the ordinary SetPixel, which must not
    // start it again.
    lazy.SetPixelSource([&paints](Texture2D& self) {
        ++paints;
        self.SetPixel(2, 3, Color::green());
    });
    EXPECT_EQ(paints, 0) << "nothing is painted before a first use";
    EXPECT_EQ(Color32(lazy.GetPixel(2, 3)), Color32(0, 255, 0, 255));
    EXPECT_EQ(Color32(lazy.GetPixel(0, 0)), Color32(0, 0, 0, 0));
    EXPECT_EQ(lazy.GetPixels32().size(), 64u);
    // Three reads so far, but a single painting: the result is kept.
    EXPECT_EQ(paints, 1);
    // This source would raise the count to 2 if it ever ran.
    lazy.SetPixelSource([&paints](Texture2D&) { ++paints; });
    lazy.Reinitialize(4, 4);  // a new size drops a picture not yet painted
    EXPECT_EQ(Color32(lazy.GetPixel(0, 0)), Color32(0, 0, 0, 0));
    EXPECT_EQ(paints, 1);
}

TEST(TextureTest, WrapModesDecideOutOfRangeReads) {
    Texture2D t(4, 1, false);
    for (int x = 0; x < 4; ++x)
        t.SetPixel(x, 0, Color(x / 4.0f, 0, 0, 1));
    // Four pixels in a row, where expect is the column that must be read. Repeat wraps round: 5
    // becomes 1 and -1 becomes 3. Clamp stays at the nearest edge. Mirror counts back with the
    // edge pixel doubled: 4 reads 3, 6 reads 1 and -1 reads 0.
    struct Case {
        TextureWrapMode mode;
        int x;
        int expect;
    } cases[] = {{TextureWrapMode::Repeat, 5, 1}, {TextureWrapMode::Repeat, -1, 3},
                 {TextureWrapMode::Clamp, 9, 3},  {TextureWrapMode::Clamp, -3, 0},
                 {TextureWrapMode::Mirror, 4, 3}, {TextureWrapMode::Mirror, 6, 1},
                 {TextureWrapMode::Mirror, -1, 0}};
    for (const Case& c : cases) {
        t.set_wrapMode(c.mode);
        EXPECT_EQ(Color32(t.GetPixel(c.x, 0)).r, Color32(Color(c.expect / 4.0f, 0, 0, 1)).r)
            << static_cast<int>(c.mode) << " at " << c.x;
    }
    t.set_wrapMode(TextureWrapMode::Clamp);
    // Pixel centres sit at half steps: 0.25 * 4 - 0.5 = 0.5, halfway between column 0 with red 0
    // and column 1 with red 0.25, which gives 0.125.
    EXPECT_NEAR(t.GetPixelBilinear(0.25f, 0.5f).r, 0.125f, 1e-3f);
}

TEST(TextureTest, ProceduralDefaultsAreSharedAndTile) {
    auto a = Texture2D::GetDefault("waterNoise"), b = Texture2D::GetDefault("waterNoise");
    EXPECT_EQ(a, b);
    // An unknown name yields the shared white texture, not null.
    EXPECT_EQ(Texture2D::GetDefault("nonsense"), Texture2D::whiteTexture());
    // Seamless: the left and right columns continue each other.
    int w = a->width();
    // Sums the step across the wrap and an ordinary step between neighbours in the middle. If the
    // texture tiles, both are of similar size; the factor and the added 1 leave room for noise.
    float seam = 0, inside = 0;
    for (int y = 0; y < a->height(); ++y) {
        seam += std::abs(a->GetPixel(w - 1, y).r - a->GetPixel(0, y).r);
        inside += std::abs(a->GetPixel(w / 2, y).r - a->GetPixel(w / 2 + 1, y).r);
    }
    EXPECT_LT(seam, inside * 2 + 1);
    // The particle picture is solid at (32, 32) and fades to almost nothing in the corner, so its
    // square outline does not show.
    EXPECT_EQ(Color32(Texture2D::GetDefault("particle")->GetPixel(32, 32)).a, 255);
    EXPECT_LT(Color32(Texture2D::GetDefault("particle")->GetPixel(0, 0)).a, 10);
}

}  // namespace
