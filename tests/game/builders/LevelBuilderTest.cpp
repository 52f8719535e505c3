/*
 * Builds levels through LevelBuilder and checks that the slide and water collider meshes of the
 * separate tiles, taken together, are the triangles of one uncut tube and one uncut water channel
 * made from the same track frames. Triangles are compared by their rounded centres, so neither
 * vertex numbering nor the order in which a tile lists its triangles plays a part. The same test
 * runs for two shipped levels and for an inline winding one.
 */
#include "game/builders/LevelBuilder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/platform/DataReader.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "game/builders/RaceScene.hpp"
#include "game/builders/WaterChannel.hpp"
#include "game/levels/LevelData.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// A triangle by its centre, to the millimetre: the same piece of surface built twice has the same key.
using Key = std::tuple<long, long, long>;

// Rounding to whole thousandths absorbs the small float differences between the two builds: a
// centre at x = 1.2344 gives 1234.
Key KeyOf(Vector3 a, Vector3 b, Vector3 c) {
    Vector3 m = (a + b + c) / 3.0f;
    auto mm = [](float v) { return std::lround(v * 1000.0f); };
    return {mm(m.x), mm(m.y), mm(m.z)};
}

std::vector<Key> KeysOf(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    std::vector<Key> keys;
    // Testing i + 2 against the size skips an incomplete triple at the end, and avoids the
    // unsigned wrap-around that size() - 2 would give for an empty list.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        keys.push_back(KeyOf(vertices[static_cast<size_t>(triangles[i])],
                             vertices[static_cast<size_t>(triangles[i + 1])],
                             vertices[static_cast<size_t>(triangles[i + 2])]));
    return keys;
}

// The scale stays at one, so the size of the tube comes from TubeOptions::radius alone.
std::vector<Matrix4x4> Rings(const std::vector<TrackFrame>& frames) {
    std::vector<Matrix4x4> rings;
    for (const TrackFrame& f : frames)
        rings.push_back(Matrix4x4::TRS(f.axis(), f.rotation, Vector3::one()));
    return rings;
}

struct TileCase {
    const char* name;
    const char* level;  // inline level data, or empty for a shipped level
    // For a shipped level this is what gets loaded; for an inline one it is only the name handed
    // to LevelData::Read.
    const char* resource;
};

// A course that turns a little past square to the side and back (its z runs backwards for a while), cut
// into short tiles.
const char* kWinding = R"({"kind": "Level", "tiles": {"length": 37},
  "track": {"width": 7, "pitch": 4, "pieces": [
    {"type": "straight", "length": 30}, {"type": "bend", "turn": "right", "length": 40, "angle": 105},
    {"type": "bend", "turn": "left", "length": 40, "angle": 105}, {"type": "slope", "length": 30, "angle": 9},
    {"type": "straight", "length": 45}]},
  "start": {"at": 4}, "finish": {"at": 170}, "objects": []})";

class LevelTiles : public testing_support::EngineTest, public ::testing::WithParamInterface<TileCase> {};

// Each tile's slide and water cover its own stretch of the course: together the tiles hold exactly the
// triangles of the whole course, each in one tile only.
TEST_P(LevelTiles, TilesAddUpToTheCourseWithoutOverlap) {
    const TileCase& c = GetParam();
    std::optional<DataReader> data =
        c.level[0] ? DataReader::FromString(c.level, "Test level.json") : Resources::Load(c.resource);
    ASSERT_TRUE(data) << c.name;
    std::optional<LevelData> level = LevelData::Read(*data, c.resource);
    ASSERT_TRUE(level) << c.name;
    RegisterRaceContent();
    GameObject* root = LevelBuilder::Build(*level);
    ASSERT_TRUE(root);
    const int tiles = level->TileCount();
    // With fewer than three tiles, no tile would have a neighbour on both sides.
    ASSERT_GE(tiles, 3) << c.name;

    const auto& frames = level->path.frames();
    TubeOptions shell;
    shell.radius = level->width * 0.5f;
    shell.arcDegrees = LevelBuilder::kTubeArc;
    // The keys match only if this tube is divided around its arc just as the built slide is;
    // another segment count would shift the triangle centres.
    shell.radialSegments = 20;
    TubeMesh course = MeshBuilder::Tube(Rings(frames), shell);
    WaterChannelMesh water = WaterChannel::Build(frames, LevelBuilder::kWaterArc);

    for (const char* part : {"Slide", "Water"}) {
        std::vector<Key> whole = std::string(part) == "Slide"
                                     ? KeysOf(course.colliderVertices, course.colliderTriangles)
                                     : KeysOf(water.vertices, water.triangles);
        std::map<Key, int> owner;
        size_t total = 0;
        for (int t = 0; t < tiles; ++t) {
            Transform* piece = root->transform()->Find("Tile " + std::to_string(t) + "/" + part);
            // Skipping is harmless to the check: triangles lost with a missing piece show up in
            // the total and in the lookup below.
            if (!piece) continue;  // a tile the course only touches at one frame
            auto* collider = piece->GetComponent<MeshCollider>();
            ASSERT_TRUE(collider && collider->sharedMesh()) << c.name << " tile " << t;
            const auto& mesh = *collider->sharedMesh();
            for (const Key& k : KeysOf(mesh.vertices, mesh.triangles)) {
                // emplace leaves an existing entry alone, so on a duplicate it->second still names
                // the tile that had the triangle first.
                auto [it, fresh] = owner.emplace(k, t);
                EXPECT_TRUE(fresh) << c.name << ": a " << part << " triangle in tiles " << it->second
                                   << " and " << t;
                ++total;
            }
            EXPECT_FALSE(mesh.edgeNeighbours.empty()) << c.name << " tile " << t << ": seams smoothed";
        }
        // The total counts duplicates as well. With no duplicates, equal counts and each course
        // key found below, the tiles hold no triangle that the course lacks, provided the course's
        // own keys are distinct.
        EXPECT_EQ(total, whole.size()) << c.name << " " << part;
        for (const Key& k : whole)
            EXPECT_TRUE(owner.count(k)) << c.name << ": a " << part << " triangle of the course in no tile";
    }
}

// The tests are named by index because the case names contain spaces, which GoogleTest does not
// accept in a test name.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTiles,
                         ::testing::Values(TileCase{"shipped opening level", "", "Stages/Stage 1"},
                                           TileCase{"shipped generated level", "", "Stages/Stage 18"},
                                           TileCase{"winding course in short tiles", kWinding,
                                                    "Stages/Test"}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
