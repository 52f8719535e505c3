/*
 * Tests the geometry of a track built from pieces and the reading of a level from JSON text. The
 * track tests compare sampled frames with positions worked out by hand. The level tests all start
 * from one good text, kGood: it is read as it stands, then with one fragment replaced per case,
 * then with its spawn list swapped to probe the limits. ReadText parses and reads in one step, and
 * the rejection tests look in its error list for the file name and the path of the offending
 * field.
 */
#include "game/levels/LevelData.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.hpp"
#include "game/levels/TrackPath.hpp"

using engine::DataReader;
using engine::Vector3;

namespace {

TEST(TrackPathTest, PiecesLayTheRidingLineFromTheOriginAlongZ) {
    // A quarter circle of radius 40 to the right, then 10 m straight on.
    const float radius = 40, arc = engine::Mathf::PI * 0.5f * radius;
    // A piece holds its type, length, angle in degrees and width; the final argument is the
    // starting width. The bend is given by its arc length, about 62.83 m for a quarter circle of
    // radius 40, so the whole line is about 102.83 m long.
    TrackPath path = TrackPath::Build({{TrackPiece::Type::Straight, 30, 0, 0},
                                       {TrackPiece::Type::Bend, arc, 90, 0},
                                       {TrackPiece::Type::Straight, 10, 0, 0}},
                                      6.0f);
    EXPECT_NEAR(path.length(), 40 + arc, 1e-3);
    EXPECT_LT(Vector3::Distance(path.Sample(30).position, Vector3(0, 0, 30)), 1e-3f);
    TrackFrame end = path.frames().back();
    // The bend starts at z = 30 and ends at (40, 70) heading along +x; the last 10 m then add to x
    // alone, giving x = 50 and z = 70. The tolerance leaves room for the curve being laid in
    // steps.
    EXPECT_NEAR(end.position.x, radius + 10, 0.05);
    EXPECT_NEAR(end.position.z, 30 + radius, 0.05);
    EXPECT_NEAR(end.forward().x, 1, 1e-4);
    // Neighbouring frames may be at most 1.5 m apart along the line; the small extra term absorbs
    // float rounding.
    for (size_t i = 1; i < path.frames().size(); ++i)
        ASSERT_LE(path.frames()[i].distance - path.frames()[i - 1].distance, 1.5f + 1e-4f);

    // A slope eases the pitch to its angle; the line then keeps descending at it.
    TrackPath slope =
        TrackPath::Build({{TrackPiece::Type::Slope, 20, 30, 0}, {TrackPiece::Type::Straight, 10, 0, 0}}, 6);
    // A positive slope angle points down: at 30 degrees the forward vector has y = -sin 30 = -0.5,
    // so the 10 m straight after the slope drops 5 m.
    Vector3 f = slope.frames().back().forward();
    EXPECT_NEAR(f.y, -0.5f, 1e-4);
    float drop = slope.Sample(20).position.y - slope.frames().back().position.y;
    EXPECT_NEAR(drop, 5.0f, 0.01);
}

TEST(TrackPathTest, SurfacePointsFollowTheRoundWallAndDistancesRoundTrip) {
    // A piece width of 0 keeps the current width, so the straight stays 6 wide and its rim is at x
    // = 3. The bend names 8, which the width has reached by the last frame.
    TrackPath path =
        TrackPath::Build({{TrackPiece::Type::Straight, 50, 0, 0}, {TrackPiece::Type::Bend, 50, -30, 8}}, 6);
    // The wall is an arc of radius 3 around an axis 3 m up, so the height at x is 3 - sqrt(9 - x *
    // x): 0 at the bottom and 3 at the rim.
    EXPECT_EQ(path.SurfacePoint(10, 0), Vector3(0, 0, 10));
    EXPECT_EQ(path.SurfacePoint(10, 3), Vector3(3, 3, 10));       // the rim, at the axis height
    EXPECT_EQ(path.SurfacePoint(10, 9), Vector3(3, 3, 10));       // clamped to the rim
    EXPECT_NEAR(path.SurfacePoint(10, -1.8f).y, 3 - 2.4f, 1e-4);  // 3-4-5 triangle scaled by 0.6
    EXPECT_NEAR(path.frames().back().width, 8, 1e-5);
    // The samples cover the start, both sides of the joint at 50 and the very end, where a
    // nearest-point search could settle on the wrong piece or stop short.
    for (float d : {0.0f, 12.3f, 49.9f, 71.0f, 100.0f})
        EXPECT_NEAR(path.NearestDistance(path.Sample(d).position), d, 0.02) << d;
}

// Text that does not parse and a level that is refused both give nullopt, but only the second can
// fill errors, since the first returns before LevelData::Read runs.
std::optional<LevelData> ReadText(const std::string& text, std::vector<std::string>* errors = nullptr) {
    auto data = DataReader::FromString(text, "Stage X.json");
    if (!data) return std::nullopt;
    return LevelData::Read(*data, "Stages/Stage X", errors);
}

// Other tests edit this text by searching for fragments, so its spacing and the order of its
// fields matter, and "spawn" has to stay the last field. The pieces add up to 120 + 60 + 40 = 220
// m.
const char* kGood = R"({"kind": "Level",
    "track": {"width": 6, "pitch": 5, "pieces": [
        {"type": "straight", "length": 120}, {"type": "bend", "turn": "left", "angle": 20, "length": 60},
        {"type": "slope", "angle": 12, "length": 40, "width": 7}]},
    "tiles": {"length": 100, "loadAtRuntime": true, "loadRange": 150, "background": [{"left": false}]},
    "start": {"at": 5}, "finish": {"at": 200},
    "objects": [{"kind": "ramp", "at": 80}, {"kind": "deadly", "at": 100, "x": -2, "size": [1, 2, 1]},
                {"kind": "palm", "at": 50, "x": 25}],
    "bots": [{"at": 3, "x": -2}, {"at": 3, "x": 2}],
    "spawn": [{"template": "Effects/WaterLand", "distance": 40,
               "points": [{"at": 60, "x": -5, "y": 1}, {"at": 150}]},
              {"template": "Effects/WaterLand", "points": [{"at": 90}]}]})";

TEST(LevelDataTest, AWellFormedLevelIsReadWithItsCourse) {
    std::vector<std::string> errors;
    auto level = ReadText(kGood, &errors);
    ASSERT_TRUE(level) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(level->pieces.size(), 3u);
    EXPECT_NEAR(level->path.length(), 220, 1e-3);
    EXPECT_EQ(level->objects.size(), 3u);
    EXPECT_EQ(level->bots.size(), 2u);
    // Spawn groups: a near one with its distance and points, and one made on request (distance 0).
    ASSERT_EQ(level->spawnGroups.size(), 2u);
    EXPECT_EQ(level->spawnGroups[0].spawnTemplate, "Effects/WaterLand");
    EXPECT_FLOAT_EQ(level->spawnGroups[0].distance, 40);
    ASSERT_EQ(level->spawnGroups[0].points.size(), 2u);
    EXPECT_FLOAT_EQ(level->spawnGroups[0].points[0].x, -5);  // beside the slide is allowed
    EXPECT_FLOAT_EQ(level->spawnGroups[0].points[1].at, 150);
    EXPECT_FLOAT_EQ(level->spawnGroups[1].distance, 0);
    // Tiles are 100 m long and the course ends between z = 200 and z = 300, so two tiles would
    // fall short.
    EXPECT_EQ(level->TileCount(), 3);  // the course reaches past z = 200
    ASSERT_EQ(level->tiles.size(), 1u);
    EXPECT_FALSE(level->tiles[0].left);
    EXPECT_TRUE(level->tiles[0].right);
    // The start line lies on the slide's bottom at the grade of the track.
    Vector3 start = level->PointOf(level->start);
    // The track descends at 5 degrees from its origin, so 5 m along it covers 5 * cos 5, about
    // 4.98 m, in z and ends about 0.44 m lower.
    EXPECT_NEAR(start.z, 5 * std::cos(5 * engine::Mathf::Deg2Rad), 1e-3);
    EXPECT_LT(start.y, 0);
}

// Each case makes one replacement that leaves valid JSON, so the refusal comes from the level
// reader and not from the parser. The obstacle moved to x = -4 is past the rim at 3, while the
// palm at 25 and the spawn point at -5 are accepted in the good level.
TEST(LevelDataTest, AMalformedLevelIsRejectedNamingTheFileAndField) {
    struct Case {
        const char* what;
        std::string from, to;  // replaced in the good level
        const char* field;
    } cases[] = {
        {"unknown piece", R"("type": "slope")", R"("type": "loop")", "track.pieces[2].type"},
        {"bend without a turn", R"("turn": "left", )", "", "track.pieces[1].turn"},
        {"negative length", R"("length": 120)", R"("length": -1)", "track.pieces[0].length"},
        {"length as text", R"("length": 120)", R"("length": "long")", "track.pieces[0].length"},
        {"no pieces", R"("pieces": [)", R"("pieces": [], "unused": [)", "track.pieces"},
        {"unknown object", R"("kind": "ramp")", R"("kind": "rocket")", "objects[0].kind"},
        {"obstacle outside the tube", R"("x": -2, "size")", R"("x": -4, "size")", "objects[1].x"},
        {"object past the end", R"("kind": "ramp", "at": 80)", R"("kind": "ramp", "at": 900)",
         "objects[0].at"},
        {"finish before start", R"("finish": {"at": 200})", R"("finish": {"at": 4})", "finish.at"},
        {"no finish", R"("finish": {"at": 200},)", "", "finish"},
        {"bad size", R"("size": [1, 2, 1])", R"("size": [1, 0, 1])", "objects[1].size"},
        {"too many background tiles", R"([{"left": false}])", R"([{}, {}, {}, {}])", "tiles.background"},
        {"wrong kind", R"("kind": "Level")", R"("kind": "Boat")", "kind"},
        {"spawn template outside the resources", R"("template": "Effects/WaterLand", "distance")",
         R"("template": "../../etc/passwd", "distance")", "spawn[0].template"},
        {"spawn template that names nothing", R"("template": "Effects/WaterLand", "distance")",
         R"("template": "Effects/Nothing", "distance")", "spawn[0].template"},
        {"spawn template of a kind no group makes", R"("template": "Effects/WaterLand", "distance")",
         R"("template": "Stages/Stage 1", "distance")", "spawn[0].template"},
        {"spawn group without a template", R"("template": "Effects/WaterLand", "distance")", R"("distance")",
         "spawn[0].template"},
        {"negative spawn distance", R"("distance": 40)", R"("distance": -1)", "spawn[0].distance"},
        {"spawn distance beyond the limit", R"("distance": 40)", R"("distance": 5000)", "spawn[0].distance"},
        {"spawn point past the end", R"({"at": 150})", R"({"at": 999})", "spawn[0].points[1].at"},
        {"spawn group without points", R"("points": [{"at": 90}])", R"("dots": [])", "spawn[1].points"},
    };
    for (const Case& c : cases) {
        std::string text = kGood;
        size_t at = text.find(c.from);
        // Stops a case whose fragment no longer occurs in kGood; replace would throw on npos.
        // Where a fragment occurs more than once, the first occurrence is the one changed.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        std::vector<std::string> errors;
        EXPECT_FALSE(ReadText(text, &errors)) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        // Only the first error is examined, so the broken field has to be the first thing
        // reported.
        EXPECT_NE(errors[0].find("Stage X.json"), std::string::npos) << errors[0];
        if (*c.field) {
            // The quotes are part of the search, so a report on "finish.at" does not pass for one
            // on "finish".
            EXPECT_NE(errors[0].find(std::string("\"") + c.field + "\""), std::string::npos)
                << c.what << ": " << errors[0];
        }
    }
}

TEST(LevelDataTest, SpawnGroupsAndTheirPointsAreBounded) {
    // One group too many, and one point too many over two groups.
    auto withSpawn = [](const std::string& spawn) {
        std::string text = kGood;
        const size_t at = text.find(R"("spawn": [)");
        // The last "]}" in kGood closes the spawn array and the level, so the kept tail closes the
        // new list as well. A field added after "spawn" would break this cut.
        const size_t end = text.rfind("]}");
        return text.substr(0, at) + R"("spawn": [)" + spawn + text.substr(end);
    };
    auto group = [](int points) {
        std::string list;
        for (int i = 0; i < points; ++i)
            list += std::string(i ? ", " : "") + R"({"at": 10})";
        return R"({"template": "Effects/WaterLand", "distance": 30, "points": [)" + list + "]}";
    };
    std::string groups;
    for (int i = 0; i < LevelData::kMaxSpawnGroups; ++i)
        groups += std::string(i ? ", " : "") + group(1);
    std::vector<std::string> errors;
    EXPECT_TRUE(ReadText(withSpawn(groups), &errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_FALSE(ReadText(withSpawn(groups + ", " + group(1)), &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("\"spawn\""), std::string::npos) << errors.back();
    errors.clear();
    // The limit counts points over all groups: two halves are accepted, and one point more is
    // reported on the second group, where the sum goes over. This needs an even kMaxSpawnPoints;
    // with an odd one, half + half + 1 would equal the limit.
    const int half = LevelData::kMaxSpawnPoints / 2;
    EXPECT_TRUE(ReadText(withSpawn(group(half) + ", " + group(half)), &errors));
    EXPECT_FALSE(ReadText(withSpawn(group(half) + ", " + group(half + 1)), &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("\"spawn[1].points\""), std::string::npos) << errors.back();
}

}  // namespace
