// The readers of strings the game keeps in the preference store, on random and damaged values: never
// a crash; whatever a reader accepts, its writer writes back to the same value.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/Log.hpp"
#include "game/core/Utilities.hpp"
#include "game/ui/ShopSavedState.hpp"
#include "support/Fuzz.hpp"

namespace saved = ShopSavedState;

TEST(SavedStringsFuzz, ReadersSurviveDamagedValues) {
    // The level is shared by the whole process, so it is remembered here and put back at the end.
    // Logging is off because damaged values come by the thousand.
    const engine::Log::Level level = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::Log::Level::Off);
    // Mutations start from well-formed values, so many stay close enough to valid to get deep into
    // a reader. The last two are a timestamp with a decimal comma and an empty string.
    const std::vector<std::string> seeds = {
        saved::WriteNames({"Pirate", "Diver", "Captain Hook"}),
        saved::WriteJoinedNames({"Sunset", "Lagoon", "Ember"}),
        "Pirate",
        saved::WritePrices({1, 0, 3}),
        saved::kDefaultPrices,
        saved::WriteVideos({{"Shark", 2}, {"Kraken", 0}}),
        HC::Core::Utilities::TimestampToText(1766620800.25),
        "1766620800,5",
        "",
    };
    // A fixed clock, about 100 s after the timestamps above, makes a failing case repeatable.
    HC::Core::Utilities::SetTimestampSource([] { return 1766620900.0; });
    testing_support::Fuzzer fuzz(7);
    const int runs = testing_support::ForAWhile(2.0, 20000, [&](int i) {
        // One value goes to all the readers, so each also meets text in the others' formats.
        const std::string value = fuzz.Mutate(seeds);
        if (auto names = saved::ParseNames(value)) {
            // Compares parsed values rather than text, as a reader may accept a spelling its
            // writer would not produce.
            EXPECT_EQ(saved::ParseNames(saved::WriteNames(*names)), names) << "case " << i;
            for (const std::string& n : *names)
                EXPECT_TRUE(saved::IsValidName(n)) << "case " << i;
        }
        if (auto names = saved::ParseJoinedNames(value)) {
            EXPECT_EQ(saved::ParseJoinedNames(saved::WriteJoinedNames(*names)), names) << "case " << i;
            for (const std::string& n : *names)
                EXPECT_TRUE(saved::IsValidName(n)) << "case " << i;
        }
        if (auto name = saved::ParseSelected(value)) {
            EXPECT_TRUE(saved::IsValidName(*name)) << "case " << i;
        }
        if (auto prices = saved::ParsePrices(value)) {
            EXPECT_EQ(saved::ParsePrices(saved::WritePrices(*prices)), prices) << "case " << i;
            for (int p : *prices)
                EXPECT_GE(p, 0) << "case " << i;
        }
        if (auto videos = saved::ParseVideos(value)) {
            EXPECT_EQ(saved::ParseVideos(saved::WriteVideos(*videos)), videos) << "case " << i;
            for (const auto& [n, count] : *videos)
                EXPECT_GE(count, 0) << "case " << i;
        }
        // This reader cannot refuse a value, so a damaged one must still give a finite number.
        const float seconds = HC::Core::Utilities::SecondsPassedFromTimestamp(value);
        EXPECT_TRUE(std::isfinite(seconds)) << "case " << i << ": " << value;
    });
    // Takes the fixed clock away again, or time would stand still for later tests.
    HC::Core::Utilities::SetTimestampSource({});
    engine::Log::SetLevel(level);
    // Guards against a loop that ended early and so proved little.
    EXPECT_GT(runs, 500);
}
