/*
 * Builds the text mesh directly with OnPopulateMesh and measures its vertices, so the layout tests
 * need no rendered frame. Bounds gives the extent of the glyphs around the centre of the text box,
 * and Lines counts rows from the heights of the glyph quads. The remaining tests look at the
 * parsed characters and at the UTF-8 helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.hpp"
#include "engine/ui/Text.hpp"

namespace ui_test {
namespace {

class TextTest : public UiTest {
protected:
    Text* MakeText(Vector2 size, const std::string& s, int fontSize = 40) {
        auto* rt = MakeCentred("Text", root(), {}, size);
        Text* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
    // Starts inverted so that the first vertex sets all sides; a text without vertices leaves it
    // inverted.
    struct Box {
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    };
    static Box Bounds(Text* t) {
        VertexHelper vh;
        t->OnPopulateMesh(vh);
        Box b;
        for (const auto& v : vh.vertices()) {
            b.x0 = std::min(b.x0, v.position.x);
            b.x1 = std::max(b.x1, v.position.x);
            b.y0 = std::min(b.y0, v.position.y);
            b.y1 = std::max(b.y1, v.position.y);
        }
        return b;
    }
    // Takes the first vertex of each four-vertex glyph and starts a new line wherever the sorted
    // heights jump by more than 0.6 of the font size, which is 24 units at size 40. No glyphs
    // means 0 lines.
    static int Lines(Text* t) {
        VertexHelper vh;
        t->OnPopulateMesh(vh);
        std::vector<float> tops;
        for (size_t i = 0; i + 3 < vh.vertices().size(); i += 4)
            tops.push_back(vh.vertices()[i].position.y);
        // Glyph bottoms of one line lie within a fraction of the line height of each other.
        std::sort(tops.begin(), tops.end());
        int lines = tops.empty() ? 0 : 1;
        for (size_t i = 1; i < tops.size(); ++i)
            if (tops[i] - tops[i - 1] > t->fontSize * 0.6f) ++lines;
        return lines;
    }
};

TEST_F(TextTest, AlignmentPlacesTheTextAtTheChosenPoint) {
    Text* t = MakeText({600, 300}, "Go!");
    t->alignment = TextAnchor::UpperLeft;
    Box ul = Bounds(t);
    EXPECT_NEAR(ul.x0, -300, 6);
    // The box's top is at 150; the glyphs must start below it, but by less than one font size.
    EXPECT_LT(ul.y1, 150);
    EXPECT_GT(ul.y1, 150 - 40);
    t->alignment = TextAnchor::MiddleCenter;
    Box mc = Bounds(t);
    EXPECT_NEAR((mc.x0 + mc.x1) * 0.5f, 0, 4);
    EXPECT_NEAR((mc.y0 + mc.y1) * 0.5f, 0, 10);
    t->alignment = TextAnchor::LowerRight;
    Box lr = Bounds(t);
    EXPECT_NEAR(lr.x1, 300, 6);
    EXPECT_GT(lr.y0, -150 - 1);
    EXPECT_LT(lr.y0, -150 + 25);
}

TEST_F(TextTest, LongTextsWrapAtWordsWithinTheWidth) {
    Text* t = MakeText({300, 400}, "Try harder next time");
    EXPECT_GE(Lines(t), 2);
    Box b = Bounds(t);
    EXPECT_LE(b.x1 - b.x0, 300 + 1);
    t->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    EXPECT_EQ(Lines(t), 1);
    EXPECT_GT(t->preferredWidth(), 300);
    // An explicit line break still counts when wrapping is off.
    t->text = "one\ntwo";
    EXPECT_EQ(Lines(t), 2);
}

TEST_F(TextTest, BestFitShrinksUntilTheTextFits) {
    Text* t = MakeText({200, 60}, "Position 11th", 80);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 80;
    // Builds the mesh first; the fitted size is read from the cache after that.
    Box b = Bounds(t);
    EXPECT_LT(t->cachedFontSize(), 80);
    EXPECT_GE(t->cachedFontSize(), 10);
    EXPECT_LE(b.x1 - b.x0, 200 + 1);
    EXPECT_EQ(Lines(t), 1);
}

TEST_F(TextTest, MarkupColoursAndThickensPartsAndIsNotShown) {
    Text* t = MakeText({800, 100}, "<b>12</b> <color=#FF0000>coins</color>!");
    t->color = Color(1, 1, 1, 0.5f);
    EXPECT_EQ(t->GetParsedText(), "12 coins!");
    auto chars = t->Parse();
    // Tags are gone but the space is counted: index 0 is the bold 1, and index 3 is the c of the
    // red part.
    ASSERT_EQ(chars.size(), 9u);
    EXPECT_TRUE(chars[0].bold);
    EXPECT_FALSE(chars[3].bold);
    EXPECT_TRUE(chars[3].hasColor);
    VertexHelper vh;
    t->OnPopulateMesh(vh);
    // "12" (2 glyphs), "coins" (5) and "!" (1): the red ones keep the text's alpha.
    ASSERT_EQ(vh.vertices().size(), 8u * 4u);
    // The space produces no quad, so the c is quad 2 here although it is character 3. Its colour
    // comes from the tag and its alpha of 0.5 from the text.
    EXPECT_TRUE(vh.vertices()[2 * 4].color == Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(vh.vertices()[7 * 4].color == Color(1, 1, 1, 0.5f));
    // Without rich text the tags are plain characters; a tag left open just runs to the end.
    t->supportRichText = false;
    EXPECT_EQ(t->GetParsedText(), t->text);
    t->supportRichText = true;
    t->text = "<color=#00FF00>go";
    EXPECT_EQ(t->GetParsedText(), "go");
    // A tag the parser does not handle stays visible as written.
    t->text = "a <size=3> b";
    EXPECT_EQ(t->GetParsedText(), "a <size=3> b");
}

TEST_F(TextTest, LengthsCountUtf16UnitsAndBrokenBytesAreReplaced) {
    EXPECT_EQ(Text::Utf16Length("abc"), 3);
    EXPECT_EQ(Text::Utf16Length("\xC3\xA9t\xC3\xA9"), 3);  // été
    EXPECT_EQ(Text::Utf16Length("\xF0\x9F\x9A\xA4"), 2);   // a speedboat, outside the BMP
    // The literal is split because a b right after \xFF would be read as another hex digit.
    auto cps = Text::DecodeUtf8(
        "a\xFF"
        "b\xE2\x82");
    // The cut-off three-byte sequence at the end yields one replacement character, not one for
    // each byte.
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xFFFD, 'b', 0xFFFD}));
    EXPECT_EQ(Text::EncodeUtf8(Text::DecodeUtf8("\xC3\xA9\xF0\x9F\x9A\xA4")), "\xC3\xA9\xF0\x9F\x9A\xA4");
}

}  // namespace
}  // namespace ui_test
