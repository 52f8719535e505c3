/*
 * Draws names, hobbies and flags from a Names component whose word lists are plain text assets,
 * and paints flags from parsed designs. A test makes a fresh component, fills an asset field and
 * then calls into it, since a list is built from its asset when first needed. Names drawn are
 * gathered in sets, so no order of drawing is assumed. The flag design test needs no component: it
 * reads JSON text, collects the errors and samples pixels of the painted texture.
 */
#include "game/core/Names.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/core/Flags.hpp"
#include "support/EngineFixture.hpp"

using engine::GameObject;

namespace {

class NamesTest : public testing_support::EngineTest {
protected:
    Names* MakeNames() {
        Names* names = GameObject::Create("Names")->AddComponent<Names>();
        // The static instance is set while the component is being added; no frame has run yet.
        EXPECT_EQ(Names::instance.get(), names);
        return names;
    }
};

TEST_F(NamesTest, NamesAreHandedOutOnceUntilTheListRunsOut) {
    Names* names = MakeNames();
    names->maleNamesAsset.text = "Ari\nBo\nCy\nDan\nEd";
    EXPECT_FALSE(names->maleNames);  // built on first use
    std::set<std::string> five;
    for (int i = 0; i < 5; ++i)
        five.insert(names->GetMaleName());
    EXPECT_EQ(five, (std::set<std::string>{"Ari", "Bo", "Cy", "Dan", "Ed"}));
    // An exhausted list is filled again from its asset instead of failing.
    EXPECT_TRUE(five.count(names->GetMaleName()));
    // The sixth draw refilled the list with five names and took one out.
    EXPECT_EQ(names->maleNames->size(), 4u);
}

TEST_F(NamesTest, ListsKeepEveryPieceOfTheTextAndHobbiesRepeat) {
    // The split is at line feeds alone: a carriage return stays with its piece, and the empty line
    // and the end after the last feed each give an empty string.
    EXPECT_EQ(Names::SplitLines("a\r\nb\n\nc\n"), (std::vector<std::string>{"a\r", "b", "", "c", ""}));

    Names* names = MakeNames();
    names->lastNamesAsset.text = "Stone\n";  // a trailing line feed gives an empty, drawable entry
    // Two draws without repeats empty a list of two, so both entries appear whichever comes first.
    std::set<std::string> last = {names->GetLastName(), names->GetLastName()};
    EXPECT_EQ(last, (std::set<std::string>{"Stone", ""}));

    names->hobbies.text = "chess";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(names->GetHobby(), "chess");
    EXPECT_EQ(names->hobbiesStrings->size(), 1u);
}

TEST_F(NamesTest, OversizeFemaleNamesAreDroppedCountingUtf16Units) {
    Names* names = MakeNames();
    // "Zoë" is 3 units; "Ångströmia" is 10; the emoji name is 9 letters plus a surrogate pair = 11.
    names->femaleNamesAsset.text =
        "Zo\xC3\xAB\n\xC3\x85ngstr\xC3\xB6mia\nAlexandrina\nPrincesse\xF0\x9F\x8C\x8A";
    // Nothing was drawn before, so the call itself has to build the list. Ten units stay and
    // eleven go. Counting bytes would drop the second name (12 bytes), and counting code points
    // would keep the last one (10).
    names->RemoveOversize();
    EXPECT_EQ(*names->femaleNames, (std::vector<std::string>{"Zo\xC3\xAB", "\xC3\x85ngstr\xC3\xB6mia"}));
}

TEST_F(NamesTest, ShippedWordListsAndFlagsLoad) {
    Names* names = MakeNames();
    names->maleNamesAsset = TextAsset::Load("names/male.txt");
    names->countries = Flags::LoadSprites();
    ASSERT_GE(names->countries.size(), 10u);
    std::set<std::string> bots;
    for (int i = 0; i < 8; ++i) {
        std::string name = names->GetMaleName();
        EXPECT_FALSE(name.empty());
        // Splitting keeps carriage returns, so a file with such line ends would show them here.
        EXPECT_EQ(name.find('\r'), std::string::npos);
        bots.insert(name);
    }
    EXPECT_EQ(bots.size(), 8u);
    auto flag = names->GetCountries();
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->texture()->width(), 48);
}

TEST(FlagsTest, DesignsPaintTheirColoursAndBadDesignsAreNamed) {
    auto data = engine::DataReader::FromString(R"({"flags": [
        {"name": "A", "pattern": "vertical", "colors": ["#FF0000", "#00FF00", "#0000FF"]},
        {"name": "B", "pattern": "spiral", "colors": ["#FF0000"]},
        {"name": "C", "pattern": "disc", "colors": ["#FFFFFF"]}]})",
                                               "flags.json");
    ASSERT_TRUE(data);
    engine::DataErrors errors;
    auto designs = FlagDesign::Read(*data, &errors);
    // A bad design is skipped and reported by its index, and the good one before it is still
    // returned.
    ASSERT_EQ(designs.size(), 1u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("flags[1].pattern"), std::string::npos);
    EXPECT_NE(errors[1].find("flags[2].colors"), std::string::npos);

    // Three stripes across 30 pixels are 10 wide each, so x = 5, 15 and 25 fall in their middles.
    auto texture = Flags::Paint(designs[0], 30, 20);
    EXPECT_EQ(texture->GetPixel(5, 10), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(texture->GetPixel(15, 10), engine::Color(0, 1, 0, 1));
    EXPECT_EQ(texture->GetPixel(25, 10), engine::Color(0, 0, 1, 1));
}

}  // namespace
