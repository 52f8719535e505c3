// Every saved value of the meta layer read back through the checked path: for each key a value in
// range, out of range, of the wrong type, NaN and the extremes, with the value the game then uses and
// the one log line (or none) that names the key and what it held.
#include "game/core/SavedValues.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <variant>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/Upgrade.hpp"
#include "game/core/UserData.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

using Stored = std::variant<int, float, std::string>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Writes the value under the type the variant holds, which lets a case put a text or a fraction
// where the game expects a whole number. Exactly one of the three branches matches.
void Store(const std::string& key, const Stored& v) {
    if (auto* i = std::get_if<int>(&v)) PlayerPrefs::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&v)) PlayerPrefs::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&v)) PlayerPrefs::SetString(key, *s);
}

struct Case {
    // Not owned: a key built at run time must stay alive in a named string for as long as its
    // case.
    const char* key;
    Stored stored;
    // A double, so that whole numbers, flags and fractions can share one table and one comparison.
    double expected;
    // A piece of the one warning that follows; empty: no warning at all.
    const char* logged;
};

class SavedValuesTest : public testing_support::EmptyStoreTest {
protected:
    // Stores the case's value, reads it through `read` and checks the value and the log.
    void Check(const Case& c, const std::function<double()>& read) {
        // Without this a value stored by the previous case under another key could still be read.
        PlayerPrefs::DeleteAll();
        Store(c.key, c.stored);
        // The count is cumulative, so the difference around the read gives the warnings this read
        // caused.
        const int warningsBefore = Log::Count(Log::Level::Warning);
        const double got = read();
        const int warnings = Log::Count(Log::Level::Warning) - warningsBefore;
        // Names the key and the stored value in a failure message. Texts are quoted, which keeps
        // the text "1200" apart from the number 1200.
        SCOPED_TRACE(std::string(c.key) + " <- " +
                     std::visit(
                         [](const auto& v) {
                             // The branch has to be chosen at compile time, because std::to_string
                             // has no form that takes a string.
                             if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                                 return "\"" + v + "\"";
                             else
                                 return std::to_string(v);
                         },
                         c.stored));
        EXPECT_DOUBLE_EQ(got, c.expected);
        if (*c.logged == 0) {
            EXPECT_EQ(warnings, 0) << Log::LastLine();
        } else {
            EXPECT_EQ(warnings, 1);
            // The key is searched for with its quotes, so a longer key that merely contains it
            // does not pass.
            EXPECT_NE(Log::LastLine().find(std::string("\"") + c.key + "\""), std::string::npos)
                << Log::LastLine();
            EXPECT_NE(Log::LastLine().find(c.logged), std::string::npos) << Log::LastLine();
        }
    }
};

}  // namespace

// Two kinds of repair are told apart. A whole number outside the range moves to the nearer end, so
// -5 becomes 0 and INT_MAX becomes 1000000000. A value of the wrong type gives the default 0 and
// is not converted: the text "1200" is not read as 1200, nor is 12.5 cut to 12.
TEST_F(SavedValuesTest, PursesAreWholeNumbersFromZeroToABillion) {
    const Case cases[] = {
        {"moneys", 1200, 1200, ""},
        {"moneys", 0, 0, ""},
        {"moneys", SavedValues::kMaxBalance, SavedValues::kMaxBalance, ""},
        {"moneys", -5, 0, "holds -5, outside 0..1000000000; using 0"},
        {"moneys", INT_MIN, 0, "holds -2147483648"},
        {"moneys", INT_MAX, SavedValues::kMaxBalance, "using 1000000000"},
        {"moneys", std::string("1200"), 0, "holds the text \"1200\", not a whole number; using 0"},
        {"moneys", 12.5f, 0, "holds 12.5, not a whole number"},
        {"moneys", kNaN, 0, "not a whole number"},
        {"seconodryMoneys", 7, 7, ""},
        {"seconodryMoneys", -1, 0, "holds -1"},
        {"seconodryMoneys", std::string("lots"), 0, "the text \"lots\""},
    };
    for (const Case& c : cases)
        Check(c, [&] {
            auto* w = GameObject::Create("Wallet")->AddComponent<UserData>();
            w->LoadData();
            // Copied out before the wallet is destroyed on the next line, as the fields are gone
            // after that.
            const int value = std::string(c.key) == "moneys" ? w->moneys : w->secondoryMoneys;
            GameObject::DestroyImmediate(w->gameObject());
            return value;
        });
}

TEST_F(SavedValuesTest, ARewardOnARepairedPurseIsPositiveAndSavedAsSuch) {
    // Loading repairs this to 0, so the reward gives 100. Added to the raw value it would leave
    // -2147483548 in the purse.
    PlayerPrefs::SetInt("moneys", INT_MIN);
    auto* w = GameObject::Create("Wallet")->AddComponent<UserData>();
    w->LoadData();
    w->AddMoneys(100, MoneyType::MainCurrency, 0);
    w->SaveData();
    EXPECT_EQ(PlayerPrefs::GetInt("moneys"), 100);
    // The purse's arithmetic stops at its ends rather than wrapping.
    w->moneys = INT_MAX;
    // In memory the limit is the range of int; the limit of a billion is applied when a stored
    // balance is loaded.
    w->AddMoneys(INT_MAX, MoneyType::MainCurrency, 0);
    EXPECT_EQ(w->moneys, INT_MAX);
    // Removing a negative amount adds it. INT_MIN has no positive counterpart in an int, so plain
    // negation would overflow; the purse stays at its upper end instead.
    w->RemoveMoneys(INT_MIN, MoneyType::MainCurrency, 0);
    EXPECT_EQ(w->moneys, INT_MAX);
}

TEST_F(SavedValuesTest, TheNameIsText) {
    // A number under a text key is not turned into the text "5"; the default name is used.
    PlayerPrefs::SetInt("nickname", 5);
    auto* w = GameObject::Create("Wallet")->AddComponent<UserData>();
    w->LoadData();
    EXPECT_EQ(w->nickname, "Player");
    EXPECT_NE(Log::LastLine().find("\"nickname\" holds 5, not a text; using \"Player\""), std::string::npos)
        << Log::LastLine();
}

TEST_F(SavedValuesTest, UpgradeGradesEndAtTheirTable) {
    // The shipped table: five grades of start speed, ten levels of offline earnings.
    const int speedTop = Upgrade::All()[UpgradeEffects::kStartSpeed].TopLevel();
    const int offlineTop = Upgrade::All()[UpgradeEffects::kOfflineEarnings].TopLevel();
    // Held in locals because the cases below keep just the character pointers.
    const std::string speedKey = Upgrade::All()[UpgradeEffects::kStartSpeed].SavedKey();
    const std::string offlineKey = Upgrade::All()[UpgradeEffects::kOfflineEarnings].SavedKey();
    // The top grade itself is valid and one above it falls back to it. Infinity is a float, so it
    // is refused as a type and gives 0, whereas INT_MAX is a whole number and is held to the top.
    const Case cases[] = {
        {speedKey.c_str(), 2, 2, ""},
        {speedKey.c_str(), speedTop, static_cast<double>(speedTop), ""},
        {speedKey.c_str(), speedTop + 1, static_cast<double>(speedTop), "outside 0.."},
        {speedKey.c_str(), -3, 0, "holds -3"},
        {speedKey.c_str(), std::string("2"), 0, "not a whole number"},
        {offlineKey.c_str(), INT_MAX, static_cast<double>(offlineTop), "holds 2147483647"},
        {offlineKey.c_str(), kInf, 0, "not a whole number"},
    };
    for (const Case& c : cases)
        Check(c, [&] {
            // A copy, so the level loaded for one case does not stay behind in the shared table.
            Upgrade u = std::string(c.key) == speedKey ? Upgrade::All()[UpgradeEffects::kStartSpeed]
                                                       : Upgrade::All()[UpgradeEffects::kOfflineEarnings];
            u.LoadLevel();
            return u.currentLevel;
        });
}

// A flag is not moved to the nearer end as a balance is: 7 and INT_MIN both give the default.
// Ghost defaults to 1 and reduced motion to 0, so using both switches shows that the default is
// the switch's own. The text "0" also reads as 1 for ghost.
TEST_F(SavedValuesTest, FlagsAreOneOrZeroElseTheirDefault) {
    const Case cases[] = {
        {ComfortSettings::kGhostKey, 0, 0, ""},
        {ComfortSettings::kGhostKey, 1, 1, ""},
        {ComfortSettings::kGhostKey, 7, 1, "holds 7, not 1 or 0; using 1"},
        {ComfortSettings::kGhostKey, INT_MIN, 1, "not 1 or 0"},
        {ComfortSettings::kGhostKey, std::string("0"), 1, "not a whole number; using 1"},
        {ComfortSettings::kReducedMotionKey, -1, 0, "holds -1, not 1 or 0; using 0"},
        {ComfortSettings::kReducedMotionKey, kNaN, 0, "not a whole number"},
    };
    for (const Case& c : cases)
        Check(c, [&] {
            const auto s = std::string(c.key) == ComfortSettings::kGhostKey
                               ? ComfortSettings::Switch::Ghost
                               : ComfortSettings::Switch::ReducedMotion;
            return ComfortSettings::Get(s) ? 1 : 0;
        });
}

// A finite value outside the range goes to the nearer end, even 3e38, which is close to the
// largest float. NaN and infinity give the default instead. For -inf the default and the lower end
// are both 0, so the logged reason is what tells the two apart.
TEST_F(SavedValuesTest, RealNumbersRefuseNaNAndInfinityAndHoldTheirRange) {
    const Case cases[] = {
        {"Progress", 0.5f, 0.5, ""},
        {"Progress", 1, 1, ""},  // a whole number is still the number meant
        {"Progress", 1.5f, 1, "holds 1.5, outside 0..1; using 1"},
        {"Progress", -0.25f, 0, "holds -0.25"},
        {"Progress", kNaN, 0, "not a finite number; using 0"},
        {"Progress", -kInf, 0, "holds -inf, not a finite number"},
        {"Progress", 3e38f, 1, "outside 0..1"},
        {"Progress", std::string("half"), 0, "holds the text \"half\", not a number"},
    };
    for (const Case& c : cases)
        Check(c, [&] { return SavedValues::Float(c.key, 0, 0, 1); });
}

// A moment is stored as text, so the number 12 is refused although it would be in range. Text that
// parses to a finite number is held to 0..now, which turns 1e300 into now. Text that does not
// gives no moment, and an empty text does the same without a warning.
TEST_F(SavedValuesTest, MomentsAreNumbersNoLaterThanNow) {
    const double now = 1.8e9;
    struct MomentCase {
        Stored stored;
        // Empty means that no moment is known, which differs from 0, the value -5 is held to.
        std::optional<double> expected;
        const char* logged;
    } cases[] = {
        {std::string("1799990000"), 1799990000.0, ""},
        {std::string("1e300"), now, "holds 1e+300, outside 0..1800000000; using 1800000000"},
        {std::string("-5"), 0.0, "holds -5"},
        {std::string("nan"), std::nullopt, "not a moment"},
        {std::string("inf"), std::nullopt, "not a moment"},
        {std::string("yesterday"), std::nullopt, "holds the text \"yesterday\", not a moment"},
        {12, std::nullopt, "holds 12, not a text"},
        {std::string(""), std::nullopt, ""},
    };
    for (const MomentCase& c : cases) {
        PlayerPrefs::DeleteAll();
        Store("previous_time", c.stored);
        const int before = Log::Count(Log::Level::Warning);
        EXPECT_EQ(SavedValues::Moment("previous_time", now), c.expected) << Log::LastLine();
        EXPECT_EQ(Log::Count(Log::Level::Warning) - before, *c.logged ? 1 : 0) << Log::LastLine();
        if (*c.logged) {
            EXPECT_NE(Log::LastLine().find(c.logged), std::string::npos) << Log::LastLine();
        }
    }
}

TEST_F(SavedValuesTest, NumbersInsideAStoredTextNameTheirPart) {
    // The caller has already taken the number out of a longer text, so it passes the key and the
    // part's name for the log. The default and the upper end are both 600 here.
    EXPECT_EQ(SavedValues::Checked("UICounters", "timer Free spin", 1e9, 600, 0, 600), 600);
    EXPECT_NE(Log::LastLine().find(
                  "store: \"UICounters\" (timer Free spin) holds 1000000000, outside 0..600; using 600"),
              std::string::npos)
        << Log::LastLine();
    EXPECT_EQ(SavedValues::Checked("UICounters", "timer Free spin", 120, 600, 0, 600), 120);
    // NaN compares false with both ends, so a range comparison alone would let it through.
    EXPECT_EQ(SavedValues::Checked("UICounters", "timer Free spin", NAN, 600, 0, 600), 600);
}
