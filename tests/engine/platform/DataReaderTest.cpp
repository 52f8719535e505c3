/*
 * Checks how DataReader turns JSON text into typed values and how it reports trouble. The first
 * test reads a well-formed text through Child, Items and the typed getters. The second runs a
 * table of faulty reads over a text full of wrong values, comparing both the default that comes
 * back and the message collected; WithErrors gives each row a list of its own, so rows can't see
 * each other's problems. The last covers text that does not parse, an absent file and a good file
 * on disk.
 */
#include "engine/platform/DataReader.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "TempDir.hpp"

// Game code includes DataReader.hpp and must not get the JSON library with it.
#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "DataReader.hpp exposes nlohmann/json"
#endif

using engine::Color;
using engine::DataErrors;
using engine::DataReader;
using engine::Vector2;
using engine::Vector3;

namespace {

// "zeta" comes first and "alpha" last, so the Keys check can tell file order from sorted order.
const char* kSettings = R"({
  "zeta": 1,
  "boat": {"maxSpeed": 14.5, "name": "Skiff", "lives": 3, "wholeFloat": 4.0, "turbo": true,
           "tint": "#FF800080", "glow": [0.5, 0.25, 1], "size": [1, 2, 3], "pivot": {"x": 0.5, "y": 1, "z": -2},
           "anchor": [0.5, 1]},
  "boats": [{"speed": 1}, {"speed": 2}, {"speed": "fast"}],
  "lanes": [-2, 0, 2.5],
  "alpha": {}
})";

// A text that fails to parse marks the test as failed but still yields a default-constructed
// reader, so the caller goes on without touching an empty optional.
DataReader Parse(const char* text) {
    auto data = DataReader::FromString(text, "assets/settings.json");
    EXPECT_TRUE(data.has_value());
    return data.value_or(DataReader());
}

TEST(DataReaderTest, ReadsTypedFieldsAndStructure) {
    // A child keeps the parsed file alive after the root reader is gone.
    DataReader boat = Parse(kSettings).Child("boat");
    EXPECT_EQ(boat.Path(), "boat");
    EXPECT_EQ(boat.File(), "assets/settings.json");
    EXPECT_FLOAT_EQ(boat.GetFloat("maxSpeed", 0), 14.5f);
    // Numbers convert where nothing is lost: the integer 3 reads as a float and 4.0 reads as an
    // integer, while the 2.5 in the table test is refused as one.
    EXPECT_FLOAT_EQ(boat.GetFloat("lives", 0), 3.0f);
    EXPECT_EQ(boat.GetInt("lives", 0), 3);
    EXPECT_EQ(boat.GetInt("wholeFloat", 0), 4);
    EXPECT_TRUE(boat.GetBool("turbo", false));
    EXPECT_EQ(boat.GetString("name", ""), "Skiff");
    // The digits are RRGGBBAA: FF is 255/255 = 1, 80 is 128/255, 00 is 0, and the last 80 is the
    // alpha.
    EXPECT_EQ(boat.GetColor("tint", Color()), Color(1, 128 / 255.0f, 0, 128 / 255.0f));
    // Three components leave the alpha at 1.
    EXPECT_EQ(boat.GetColor("glow", Color()), Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(boat.GetVector3("size", Vector3()), Vector3(1, 2, 3));
    EXPECT_EQ(boat.GetVector3("pivot", Vector3()), Vector3(0.5f, 1, -2));
    EXPECT_EQ(boat.GetVector2("anchor", Vector2()), Vector2(0.5f, 1));
    // The same object serves both vector sizes; read as a Vector2, its z of -2 is dropped.
    EXPECT_EQ(boat.GetVector2("pivot", Vector2()), Vector2(0.5f, 1));
    EXPECT_TRUE(boat.Has("tint"));
    EXPECT_FALSE(boat.Has("sail"));

    DataReader root = Parse(kSettings);
    EXPECT_TRUE(root.IsObject());
    EXPECT_EQ(root.Keys(), (std::vector<std::string>{"zeta", "boat", "boats", "lanes", "alpha"}));
    auto boats = root.Items("boats");
    ASSERT_EQ(boats.size(), 3u);
    EXPECT_EQ(boats[1].Path(), "boats[1]");
    EXPECT_EQ(boats[1].GetInt("speed", 0), 2);

    std::vector<float> values;
    // The default of 99 is not among the lanes, so an element that failed to read would show in
    // the comparison.
    for (const DataReader& lane : root.Items("lanes"))
        values.push_back(lane.AsFloat(99));
    EXPECT_EQ(values, (std::vector<float>{-2, 0, 2.5f}));
    // The root is an object, so an index finds nothing and gives a reader that does not exist.
    EXPECT_FALSE(root.At(7).Exists());
    EXPECT_EQ(root.Child("alpha").Size(), 0u);
}

// One row of the table: read makes the faulty access and checks the value it falls back to, and
// expected is the message that access must leave.
struct BadField {
    const char* label;
    std::function<void(const DataReader&)> read;
    const char* expected;  // nullptr: nothing reported
};

// Optional silences a missing field but not a malformed one. Child and Items are given no default,
// so their messages end without a "using" part. A read below a missing optional child adds no
// report, even though the read itself is not optional.
const BadField kBadFields[] = {
    {"wrong type", [](const DataReader& r) { EXPECT_EQ(r.Child("boat").GetFloat("maxSpeed", 12), 12); },
     "assets/settings.json: field \"boat.maxSpeed\" should be a number, using 12"},
    {"missing", [](const DataReader& r) { EXPECT_EQ(r.Child("boat").GetFloat("minSpeed", 3), 3); },
     "assets/settings.json: field \"boat.minSpeed\" is missing, using 3"},
    {"optional missing",
     [](const DataReader& r) { EXPECT_EQ(r.Child("boat").GetInt("bonus", 5, DataReader::Optional), 5); },
     nullptr},
    {"optional malformed",
     [](const DataReader& r) { EXPECT_EQ(r.Child("boat").GetInt("lives", 1, DataReader::Optional), 1); },
     "assets/settings.json: field \"boat.lives\" should be an integer, using 1"},
    {"integer too large", [](const DataReader& r) { EXPECT_EQ(r.Child("boat").GetInt("huge", 2), 2); },
     "assets/settings.json: field \"boat.huge\" should be an integer, using 2"},
    {"bool from number", [](const DataReader& r) { EXPECT_TRUE(r.Child("boat").GetBool("turbo", true)); },
     "assets/settings.json: field \"boat.turbo\" should be true or false, using true"},
    {"string from number",
     [](const DataReader& r) { EXPECT_EQ(r.Child("boat").GetString("name", "x"), "x"); },
     "assets/settings.json: field \"boat.name\" should be a string, using \"x\""},
    {"short vector",
     [](const DataReader& r) {
         EXPECT_EQ(r.Child("boat").GetVector3("size", Vector3::one()), Vector3::one());
     },
     "assets/settings.json: field \"boat.size\" should be [x, y, z] or {\"x\", \"y\", \"z\"} numbers, using "
     "(1, 1, 1)"},
    {"bad colour",
     [](const DataReader& r) { EXPECT_EQ(r.Child("boat").GetColor("tint", Color::red()), Color::red()); },
     "assets/settings.json: field \"boat.tint\" should be a colour \"#RRGGBB[AA]\" or [r, g, b(, a)], using "
     "(1, 0, "
     "0, 1)"},
    {"element field", [](const DataReader& r) { EXPECT_EQ(r.Items("boats")[1].GetFloat("speed", 1), 1); },
     "assets/settings.json: field \"boats[1].speed\" should be a number, using 1"},
    {"array element", [](const DataReader& r) { EXPECT_EQ(r.Items("lanes")[2].AsFloat(0), 0); },
     "assets/settings.json: field \"lanes[2]\" should be a number, using 0"},
    {"missing child", [](const DataReader& r) { EXPECT_FALSE(r.Child("engine").Exists()); },
     "assets/settings.json: field \"engine\" is missing"},
    {"child not an object", [](const DataReader& r) { EXPECT_FALSE(r.Child("lanes").Exists()); },
     "assets/settings.json: field \"lanes\" should be an object"},
    {"items not an array", [](const DataReader& r) { EXPECT_TRUE(r.Items("boat").empty()); },
     "assets/settings.json: field \"boat\" should be an array"},
    {"inside a missing child",
     [](const DataReader& r) { EXPECT_EQ(r.Child("engine", DataReader::Optional).GetFloat("power", 8), 8); },
     nullptr},
};

TEST(DataReaderTest, ProblemsNameTheFileAndFieldAndAreCollected) {
    // 2.5 and 10000000000 both fail as integers, the first for its fraction, the second for being
    // far above 2147483647. The fields minSpeed, bonus and engine are absent, for the rows about
    // missing data.
    auto data = DataReader::FromString(R"({
      "boat": {"maxSpeed": "fast", "lives": 2.5, "huge": 10000000000, "turbo": 1, "name": 7,
               "size": [1, 2], "tint": "#GG0000"},
      "boats": [{"speed": 1}, {"speed": "quick"}],
      "lanes": [1, 2, "three"]
    })",
                                       "assets/settings.json");
    ASSERT_TRUE(data);
    for (const BadField& bad : kBadFields) {
        SCOPED_TRACE(bad.label);
        DataErrors errors;
        bad.read(data->WithErrors(errors));
        if (bad.expected) {
            // Ends the test on a wrong count, because the next line needs an entry to index.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], bad.expected);
        } else {
            // The streamed errors[0] is evaluated just when the check fails, and then the list has
            // an entry.
            EXPECT_TRUE(errors.empty()) << errors[0];
        }
    }
}

TEST(DataReaderTest, ParseErrorsNameTheFileAndLine) {
    std::string error;
    EXPECT_FALSE(DataReader::FromString("{\n  \"a\": 1,\n  \"b\": }\n", "assets/level.json", &error));
    // With position 0, rfind matches at the start or not at all, so this is a prefix test.
    EXPECT_EQ(error.rfind("assets/level.json: ", 0), 0u) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;

    platform_test::TempDir dir;
    EXPECT_FALSE(DataReader::FromFile(dir / "absent.json", &error));
    // The string still holds the first message until FromFile replaces it; that one names another
    // file, so a stale text cannot pass.
    EXPECT_NE(error.find(dir / "absent.json"), std::string::npos) << error;

    platform_test::WriteFile(dir / "ok.json", R"({"n": 5})");
    auto data = DataReader::FromFile(dir / "ok.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetInt("n", 0), 5);
    EXPECT_EQ(data->File(), dir / "ok.json");
}

}  // namespace
