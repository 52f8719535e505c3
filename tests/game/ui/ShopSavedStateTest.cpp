/*
 * Pins down the text forms in which the shop's lists are stored. Names and prices are comma-closed
 * lists, video counts are name&count pairs, and the selected name stands bare. Writers turn values
 * into strings, and parsers give back either a value or a refusal, so an accepted empty list and a
 * refused string stay distinct. Fixed examples settle the forms, then random and truncated input
 * checks that accepted values survive another write and read.
 */
#include "game/ui/ShopSavedState.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace ShopSavedState;

TEST(ShopSavedState, ListsRoundTripInTheirWrittenForms) {
    const std::vector<std::string> names = {"Raft", "Gold Duck", "B-2"};
    EXPECT_EQ(WriteNames(names), "Raft,Gold Duck,B-2,");
    EXPECT_EQ(ParseNames(WriteNames(names)), names);
    EXPECT_EQ(ParseNames(""), std::vector<std::string>{});
    EXPECT_EQ(ParseNames("A,,B,"), (std::vector<std::string>{"A", "B"}));  // empty pieces name nothing

    EXPECT_EQ(WritePrices({1, 0, 3}), "1,0,3,");
    EXPECT_EQ(ParsePrices("1,0,3,"), (std::vector<int>{1, 0, 3}));
    // A lone number may lack its closing comma, while a lone name such as "A" is refused.
    EXPECT_EQ(ParsePrices("1"), std::vector<int>{1});  // the fresh-store default
    EXPECT_EQ(ParsePrices(""), std::vector<int>{});

    const std::vector<WatchedCount> counts = {{"Gold", 2}, {"Epic", 1}};
    EXPECT_EQ(WriteVideos(counts), "Gold&2,Epic&1,");
    EXPECT_EQ(ParseVideos(WriteVideos(counts)), counts);
    EXPECT_EQ(ParseSelected("Raft"), "Raft");
}

TEST(ShopSavedState, AnythingOutOfTheFormsIsRefused) {
    for (const char* bad : {"A", "A,B", "A&1,", ",A", "A,\n,", "A,\x01,"})
        EXPECT_FALSE(ParseNames(bad)) << bad;
    // 2147483648 is one past the largest 32-bit int, and 4294967296 would wrap to 0 if cut to 32
    // bits. Empty pieces are refused here, though names skip them.
    for (const char* bad :
         {",", "1,,2,", "a,", "-1,", "+1,", " 1,", "1 ,", "1.5,", "4294967296,", "2147483648,"})
        EXPECT_FALSE(ParsePrices(bad)) << bad;
    // One bad entry refuses the whole string: "A&1,B," does not yield A.
    for (const char* bad : {"A", "A&", "A&1", "A1,", "&1,", "A&-1,", "A&1&2,", "A&x,", "A&1,B,"})
        EXPECT_FALSE(ParseVideos(bad)) << bad;
    for (const char* bad : {"", "A,", "A&B", "A\n"})
        EXPECT_FALSE(ParseSelected(bad)) << bad;
}

// Random strings over the formats' own alphabet, and every prefix of sound strings: the readers
// never crash, and whatever they accept writes back to something they accept again unchanged.
TEST(ShopSavedState, FuzzedAndTruncatedStringsNeverBreakTheReaders) {
    std::mt19937 rng(20);
    // The z after \x01 ends the hex escape; a 9 placed there would be read as part of it.
    const std::string alphabet = "AB1,&0- \x7f\x01z9";
    std::vector<std::string> inputs;
    for (int i = 0; i < 4000; ++i) {
        std::string s(rng() % 24, ' ');
        for (char& c : s)
            c = alphabet[rng() % alphabet.size()];
        inputs.push_back(s);
    }
    for (const std::string sound : {"Raft,Gold Duck,B-2,", "1,0,3,", "Gold&2,Epic&11,"})
        for (size_t n = 0; n <= sound.size(); ++n)
            inputs.push_back(sound.substr(0, n));
    for (const std::string& s : inputs) {
        // Values are compared, not strings, because "A,,B," is accepted but written back as
        // "A,B,".
        if (auto names = ParseNames(s)) {
            EXPECT_EQ(ParseNames(WriteNames(*names)), names) << s;
        }
        if (auto prices = ParsePrices(s)) {
            EXPECT_EQ(ParsePrices(WritePrices(*prices)), prices) << s;
            for (int p : *prices)
                EXPECT_GE(p, 0) << s;
        }
        if (auto counts = ParseVideos(s)) {
            EXPECT_EQ(ParseVideos(WriteVideos(*counts)), counts) << s;
        }
        if (auto name = ParseSelected(s)) {
            EXPECT_TRUE(IsValidName(*name)) << s;
        }
    }
}
