/*
 * Tests how parts of a track come into play as a point moves along it: background tiles by their
 * distance from an anchor, and stored objects by their distance from a focus or on request. The
 * fixture builds a stage by hand with one chunk per tile, and the tests step frames, move the
 * anchor and read back the chunk flags and active states. The spawning test registers its own
 * builder and counts what it makes. The builder, resource root and focus are global, so that test
 * resets them at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Resources.hpp"
#include "game/levels/DynamicObjectsEditor.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "support/EngineFixture.hpp"

using engine::GameObject;
using engine::Vector3;
using HC::Core::DynamicObjectsEditor;

namespace {

class TrackDescriptionTest : public testing_support::EngineTest {
protected:
    // A track of `tiles` tiles, each with the backgrounds that `sides` asks for.
    LinearTraceEditor* Track(int tiles, bool sides = true) {
        GameObject* root = GameObject::Create("Stage");
        // The root stays inactive while settings and chunks are filled in, and is activated only
        // when they are complete.
        root->SetActive(false);
        auto* trace = root->AddComponent<LinearTraceEditor>();
        trace->TileLenght = 100;
        trace->loadRange = 150;
        trace->loadTilesAtRuntime = true;
        std::vector<LinearTraceEditor::TileChunk> chunks;
        for (int i = 0; i < tiles; ++i) {
            // Trace entries and chunks are added in step, one of each per tile, with the chunk's
            // ID equal to its index.
            trace->traceData.push_back({});
            LinearTraceEditor::TileChunk c;
            c.chunkID = i;
            c.centerTile = GameObject::Create("Tile", root->transform());
            // Without sides the two background fields keep their defaults, which is the case the
            // flag-only test needs.
            if (sides) {
                c.leftBackgroundTile = GameObject::Create("Left", root->transform());
                c.rightBackgroundTile = GameObject::Create("Right", root->transform());
            }
            chunks.push_back(c);
        }
        trace->SetCreatedChunks(chunks);
        root->SetActive(true);
        return trace;
    }
};

TEST_F(TrackDescriptionTest, BackgroundsStartHiddenAndLoadWithinRangeOfTheirAnchors) {
    LinearTraceEditor* trace = Track(4);
    // Four tiles of length 100.
    EXPECT_FLOAT_EQ(trace->trackLenght(), 400);
    Frames(1);  // the first frame hides every background
    for (const auto& c : trace->createdChunks()) {
        EXPECT_FALSE(c.ChunkLoaded());
        EXPECT_FALSE(c.leftBackgroundTile->activeSelf());
        EXPECT_TRUE(c.centerTile->activeSelf());
    }
    trace->UpdateAnchorForTilesLoad(Vector3(0, 0, 0));  // anchors at z = 1, 101, 201, 301
    // With a load range of 150 from z = 0, the anchors at 1 and 101 are inside and those at 201
    // and 301 outside.
    const bool loaded[] = {true, true, false, false};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(trace->createdChunks()[i].ChunkLoaded(), loaded[i]) << "tile " << i;
        EXPECT_EQ(trace->createdChunks()[i].rightBackgroundTile->activeSelf(), loaded[i]) << "tile " << i;
    }
    // Chunks are never unloaded.
    trace->UpdateAnchorForTilesLoad(Vector3(0, 0, 1000));
    // The first anchor is now 999 units away, far beyond the range, yet its chunk stays loaded.
    EXPECT_TRUE(trace->createdChunks()[0].ChunkLoaded());
}

TEST_F(TrackDescriptionTest, ChunksWithoutBackgroundsOnlyChangeTheirFlag) {
    LinearTraceEditor* trace = Track(2, false);
    Frames(1);
    EXPECT_FALSE(trace->createdChunks()[0].ChunkLoaded());
    // The second tile's anchor at z = 101 is 11 units away, so its flag is set though there is no
    // background to show.
    trace->UpdateAnchorForTilesLoad(Vector3(0, 0, 90));
    EXPECT_TRUE(trace->createdChunks()[1].ChunkLoaded());
}

TEST_F(TrackDescriptionTest, DynamicPointsSpawnStrictlyInsideTheirDistanceOrOnRequest) {
    std::vector<Vector3> made;
    // The builder holds a reference to the local list, so it must be unregistered before the test
    // returns. Only the number of entries matters; the vectors in them are not the spawn places.
    engine::Resources::RegisterBuilder("Barrel", [&](const engine::DataReader&, const std::string&) {
        GameObject* go = GameObject::Create("Barrel");
        made.push_back(Vector3());
        return go;
    });
    // A stand-in stored object in a scratch assets folder.
    engine::Resources::SetRoot(::testing::TempDir());
    std::filesystem::create_directories(::testing::TempDir() + "/resources");
    std::ofstream(::testing::TempDir() + "/resources/Barrel.json") << R"({"kind": "Barrel"})";

    auto* editor = GameObject::Create("Stage")->AddComponent<DynamicObjectsEditor>();
    editor->groups.resize(2);
    editor->groups[0].spawnTemplate = "Barrel";
    editor->groups[0].dynamicLoadDistance = 50;
    // The points lie just inside, exactly on and far outside the distance of 50. The second group
    // sets no distance, which makes it spawn on request only.
    editor->groups[0].dynamicPoints = {{Vector3(0, 0, 49.9f)}, {Vector3(0, 0, 50)}, {Vector3(0, 0, 200)}};
    editor->groups[1].spawnTemplate = "Barrel";
    editor->groups[1].dynamicPoints = {{Vector3(0, 0, 10)}};

    // Frames pass without a focus first, to show that distance spawning waits for one.
    Frames(2);
    EXPECT_TRUE(made.empty()) << "no focus yet";
    DynamicObjectsEditor::focus = GameObject::Create("Player")->transform();
    Frames(2);
    // The count stays at one over two frames, so a point that is done does not spawn again.
    EXPECT_EQ(made.size(), 1u) << "only the point strictly inside 50 units";
    EXPECT_TRUE(editor->groups[0].dynamicPoints[0].done);
    EXPECT_FALSE(editor->groups[0].dynamicPoints[1].done);
    EXPECT_FALSE(editor->groups[1].dynamicPoints[0].done) << "on-request groups never spawn by themselves";
    // The two requests bring the total from one to three, so asking again spawns again, unlike the
    // points reached by distance.
    editor->Respawn();
    editor->Respawn();
    EXPECT_EQ(made.size(), 3u);

    // These outlive the test, so they are put back for whatever runs next in the same process.
    DynamicObjectsEditor::focus = nullptr;
    engine::Resources::RegisterBuilder("Barrel", {});
    engine::Resources::SetRoot("");
}

}  // namespace
