/*
 * Turns JSON text into typed settings and database objects and checks both the values and the
 * reports gathered on the way. The parsing tests send text through a reader into FromData, which
 * collects faults as strings in a list passed by the caller and still returns a usable object. The
 * lookup tests check which object the static getters hand out: the session's own, else a loaded
 * one, else one read from the shipped files. They depend on process-wide state, the current
 * session and the loaded assets, so they run on the engine fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Resources.hpp"
#include "game/core/Database.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "support/EngineFixture.hpp"

using engine::DataErrors;
using engine::DataReader;
using HC::Core::Database;
using HC::Core::Settings;
using HC::Core::User;

namespace {

// The file name given here is the one Mentions searches for, so the two must change together. Text
// that does not parse records a failure and yields an empty reader, which lets the calling test
// run on.
DataReader Parse(const std::string& text) {
    auto data = DataReader::FromString(text, "settings.json");
    EXPECT_TRUE(data.has_value());
    return data.value_or(DataReader());
}

// One report must hold both the file name and the quoted field. The quotes keep "rotateSpeed" from
// matching a report about "rotateSpeedToSurface".
bool Mentions(const DataErrors& errors, const std::string& field) {
    for (const auto& e : errors)
        if (e.find("settings.json") != std::string::npos && e.find("\"" + field + "\"") != std::string::npos)
            return true;
    return false;
}

// The shipped files are read through the same loader as the game; a typo there would silently put
// a default into the race, so they must read without a single report.
TEST(ShippedAssets, ReadWithoutReports) {
    for (const char* file : {"settings.json", "database.json"}) {
        auto data = engine::Resources::LoadAsset(file);
        // Stops the test here, because the reads below dereference the data.
        ASSERT_TRUE(data.has_value()) << file;
        DataErrors errors;
        if (std::string(file) == "settings.json") {
            auto s = Settings::FromData(*data, &errors);
            EXPECT_GT(s->maxMoveSpeed, 0.0f);
            // The pair is an ordered range, x strictly below y.
            EXPECT_LT(s->rotateLimit.x, s->rotateLimit.y);
            EXPECT_FALSE(s->botSkinPresets.empty());
            EXPECT_GE(s->landDampingCurve.length(), 2);
            EXPECT_GE(s->gravityCurve.length(), 2);
            EXPECT_GT(s->maxGravityTime, 0.0f);
            EXPECT_GT(s->limitZRotate, 0.0f);
            // Compared with zero for inequality, since a mask with bit 31 set is negative as an
            // int.
            EXPECT_NE(s->avoidMask, 0);
        } else {
            auto db = Database::FromData(*data, &errors);
            EXPECT_EQ(db->effects.count("water_land"), 1u);
        }
        // Each report becomes its own failure, so one run lists all the faults found in a file.
        for (const auto& e : errors)
            ADD_FAILURE() << e;
    }
}

// The text has to supply the fields in full: a missing one, such as acceleration, is itself
// reported and would fail the loop over the errors.
TEST(SettingsData, ReadsEveryKindOfField) {
    DataErrors errors;
    auto s = Settings::FromData(Parse(R"({
        "isDebug": true, "gameURL": "https://example.com/g", "maxMoveSpeed": 9, "acceleration": 2,
        "speedUpFov": 100, "landDampingDuration": 0.5,
        "landDampingCurve": {"keys": [[0, 0], [0.5, 1], [1, 0]]},
        "forwardForce": [1, 2], "explosionForce": [3, 4], "explosionUPForce": 5, "explosionRadius": 6,
        "boatForwardForce": 7, "boatExplosionForce": [8, 9], "rotateLimit": [-30, 40], "rotateSpeed": 3,
        "rotateSpeedToSurface": 0.1, "rotateSpeedToSurfaceAir": 0.3, "avoidMask": [0, 9, 31],
        "botsAnimController": "Alt",
        "botSkinPresets": [{"name": "Red", "bodySkin": "b", "helmetSkin": "h", "boatSkin": "s"}],
        "gravityForce": 0.5, "gravityCurve": {"keys": [[0, 1], [1, 2]]}, "maxGravityTime": 2,
        "distanceActivate": 150, "speedZRotate": 4, "limitZRotate": 2
    })"),
                                &errors);
    for (const auto& e : errors)
        ADD_FAILURE() << e;
    EXPECT_TRUE(s->isDebug);
    EXPECT_EQ(s->gameURL, "https://example.com/g");
    EXPECT_EQ(s->maxMoveSpeed, 9);
    EXPECT_EQ(s->forwardForce, engine::Vector2(1, 2));
    EXPECT_EQ(s->rotateLimit, engine::Vector2Int(-30, 40));
    // The list holds bit numbers, not a value: [0, 9, 31] gives 1 + 512 + the sign bit, a negative
    // int. Bit 31 is shifted as unsigned because it does not fit a signed shift.
    EXPECT_EQ(s->avoidMask, (1 << 0) | (1 << 9) | static_cast<int>(1u << 31));
    ASSERT_EQ(s->botSkinPresets.size(), 1u);
    EXPECT_EQ(s->botSkinPresets[0].helmetSkin, "h");
    // Keys are pairs of time and value. 0.5 falls exactly on the middle key, so the result does
    // not depend on how the curve blends between keys.
    EXPECT_FLOAT_EQ(s->landDampingCurve.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(s->gravityCurve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(s->limitZRotate, 2);
}

// A bad or missing field is named with the file and field and the field keeps its playable default.
TEST(SettingsData, BadFieldsAreReportedAndKeepTheirDefaults) {
    // Static, so that the lambdas below can read it without a capture; a capturing lambda would
    // not convert to the plain function pointer in the table.
    static const Settings d = Settings::Playable();
    struct {
        const char* json;
        // For a bad list element the report carries its index, as in avoidMask[0].
        const char* field;
        bool (*keptDefault)(const Settings&);
    } cases[] = {
        {R"({"maxMoveSpeed": "fast"})", "maxMoveSpeed",
         [](const Settings& s) { return s.maxMoveSpeed == d.maxMoveSpeed; }},
        {R"({})", "acceleration", [](const Settings& s) { return s.acceleration == d.acceleration; }},
        {R"({})", "distanceActivate", [](const Settings& s) { return s.distanceActivate == 200.0f; }},
        {R"({"limitZRotate": [1]})", "limitZRotate",
         [](const Settings& s) { return s.limitZRotate == d.limitZRotate; }},
        {R"({"rotateSpeedToSurface": null})", "rotateSpeedToSurface",
         [](const Settings& s) { return s.rotateSpeedToSurface == 0.09f; }},
        {R"({"rotateLimit": [1, 2, 3]})", "rotateLimit",
         [](const Settings& s) { return s.rotateLimit == d.rotateLimit; }},
        {R"({"avoidMask": [40]})", "avoidMask[0]", [](const Settings& s) { return s.avoidMask == 0; }},
        {R"({"gravityCurve": 3})", "gravityCurve",
         [](const Settings& s) { return s.gravityCurve.length() == 0; }},
        {R"({})", "gravityCurve",
         [](const Settings& s) { return s.gravityCurve.Evaluate(1) == d.gravityCurve.Evaluate(1); }},
        {R"({"botSkinPresets": [7]})", "botSkinPresets[0]",
         [](const Settings& s) { return s.botSkinPresets.empty(); }},
    };
    // The rows differ in what remains after a fault. Bit 40 does not fit the mask and leaves it 0,
    // and a gravityCurve of the wrong type ends up with no keys, while a missing one evaluates
    // like the playable curve.
    for (const auto& c : cases) {
        DataErrors errors;
        auto s = Settings::FromData(Parse(c.json), &errors);
        // Searched rather than counted: each text holds at most one field, so the list also
        // carries reports about the missing ones.
        EXPECT_TRUE(Mentions(errors, c.field)) << c.json;
        EXPECT_TRUE(c.keptDefault(*s)) << c.json;
    }
}

TEST(DatabaseData, SkipsEntriesThatNameNoResource) {
    DataErrors errors;
    auto data = DataReader::FromString(R"({"effects": {"water_land": "Effects/A", "bad": 3, "empty": ""}})",
                                       "database.json");
    ASSERT_TRUE(data);
    auto db = Database::FromData(*data, &errors);
    EXPECT_EQ(db->effects.size(), 1u);
    EXPECT_EQ(db->effects.at("water_land"), "Effects/A");
    // One report for the number 3, which is not a string, and one for the empty string. Neither
    // entry reaches the map, and the good one beside them is still read.
    EXPECT_EQ(errors.size(), 2u);
}

// The tests count on the base fixture for a start without a session or loaded assets; a leftover
// Settings would break the count of one below.
class AssetLookup : public testing_support::EngineTest {
protected:
    void SetUp() override { EngineTest::SetUp(); }
    void TearDown() override { EngineTest::TearDown(); }
};

TEST_F(AssetLookup, WithoutASessionTheLoadedAssetIsUsed) {
    ASSERT_FALSE(User::instance);
    auto loaded = std::make_shared<Settings>();
    loaded->maxMoveSpeed = 42;
    Settings::AddLoaded(loaded);
    // Comparing addresses shows that the registered object itself is returned, not a copy.
    EXPECT_EQ(Settings::GetSettings(), loaded.get());
}

TEST_F(AssetLookup, NothingLoadedLoadsTheShippedFiles) {
    const Settings* s = Settings::GetSettings();
    ASSERT_NE(s, nullptr);
    // The first lookup registers what it read, so the second finds it and returns the same
    // pointer.
    EXPECT_EQ(Settings::Loaded().size(), 1u);
    EXPECT_EQ(s, Settings::GetSettings());  // loaded once
    EXPECT_EQ(Database::GetDatabase()->effects.count("water_land"), 1u);
}

TEST_F(AssetLookup, SessionAssetWinsAndAnEmptyReferenceFallsBack) {
    auto loaded = std::make_shared<Settings>();
    Settings::AddLoaded(loaded);
    auto loadedDb = std::make_shared<Database>();
    Database::AddLoaded(loadedDb);

    auto* go = engine::GameObject::Create("User");
    User* user = go->AddComponent<User>();
    // A session exists now, but its references are still empty, so the lookup falls through to the
    // loaded assets.
    EXPECT_EQ(Settings::GetSettings(), loaded.get());
    EXPECT_EQ(Database::GetDatabase(), loadedDb.get());

    auto own = std::make_shared<Settings>();
    auto ownDb = std::make_shared<Database>();
    // Set after the first lookups on purpose: the getters must consult the session on each call
    // and not hold on to their earlier answer.
    user->settings = own;
    user->database = ownDb;
    EXPECT_EQ(Settings::GetSettings(), own.get());
    EXPECT_EQ(Database::GetDatabase(), ownDb.get());
}

}  // namespace
