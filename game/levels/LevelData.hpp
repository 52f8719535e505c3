#pragma once
// The stored form of a level (assets/resources/Stages/<name>.json, kind "Level"): the track as pieces
// laid from the origin along +z, the tile layout that decides when background scenery appears, the
// start and finish lines, the placed objects and the bots' start positions. Read() checks everything
// the builder relies on and rejects the level, naming the file and field of each problem, rather than
// building half a course.
//
//   { "kind": "Level",
//     "track": { "width": 7, "pitch": 4, "pieces": [
//         { "type": "straight", "length": 60 },
//         { "type": "bend", "turn": "left", "angle": 25, "length": 50 },
//         { "type": "slope", "angle": 10, "length": 30, "width": 8 },
//         { "type": "straight", "length": 120 } ] },
//     "tiles": { "length": 100, "loadAtRuntime": true, "loadRange": 150,
//                "background": [ { "left": true, "right": false } ] },
//     "start": { "at": 4 }, "finish": { "at": 240 },
//     "objects": [ { "kind": "ramp", "at": 120, "x": 0 }, { "kind": "deadly", "at": 150, "x": -1.5 } ],
//     "bots": [ { "at": 2, "x": -2 } ],
//     "spawn": [ { "template": "Effects/WaterLand", "distance": 40,
//                  "points": [ { "at": 120, "x": -4, "y": 1 }, { "at": 200, "x": 4, "y": 1 } ] } ] }
//
// Positions on the course are given as "at" (metres along the riding line), "x" (metres right of the
// centre line, negative to the left) and "y" (metres above the slide's surface there). Boats may start
// side by side (`flume validate` warns below 3 m between start places, and refuses overlapping hulls):
// no punch lands in a race's first moments.
//
// Spawn groups (optional section "spawn"): points on the course where copies of a stored object appear
// while the race runs. "template" names the object: a resource of kind "Effect" (the game's spray and
// splash bursts), for example "Effects/WaterLand". A group with a "distance" above 0 makes its copy at a
// point once, when the person's boat first comes nearer than that many metres; a group with distance 0
// (the default) makes its copies only on request (a debug control). Points are placed as objects are
// ("at", "x", "y"); "x" may lie beyond the tube, beside the slide.
//
// Limits (a level beyond any of them is refused, so that building and racing it stays bounded in
// time and memory; the shipped levels are 400 to 1500 m with under 20 pieces and 40 objects):
//   - the course: at most kMaxPieces pieces and kMaxCourseLength metres in all, each piece at most
//     kMaxPieceLength; a finish is required, after the start and on the course;
//   - tiles: at least kMinTileLength metres long (with the course limit, at most 500 tiles);
//   - at most kMaxObjects objects and kMaxBots bots;
//   - at most kMaxSpawnGroups spawn groups with kMaxSpawnPoints points in all, each group's distance at
//     most kMaxSpawnDistance metres;
//   - the file itself: a regular file of at most 16 MB, nested at most 64 levels deep.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/platform/DataReader.hpp"
#include "game/levels/TrackPath.hpp"

struct LevelPlacement {
    float at = 0;
    float x = 0;
    float y = 0;
};

struct LevelObject {
    // One of LevelObject::Kinds(): what the builder makes (the track objects' components come with
    // their own code; until it exists the builder makes the object's body and marks its kind).
    std::string kind;
    LevelPlacement place;
    engine::Vector3 size;  // obstacles: box size; zero means the kind's default
    float yaw = 0;         // degrees, relative to the track's heading
    static const std::vector<std::string>& Kinds();
    // Kinds placed beside the slide (scenery); they may sit beyond the tube's radius.
    bool IsScenery() const;
};

// A spawn group: copies of `spawnTemplate` appear at `points`, near (distance > 0) or on request (0).
struct LevelSpawnGroup {
    std::string spawnTemplate;  // resource name of an "Effect"
    float distance = 0;         // metres
    std::vector<LevelPlacement> points;
    // The resource kinds a group may make.
    static const std::vector<std::string>& Kinds();
};

struct LevelTile {
    bool left = true;   // background scenery on the left of this tile
    bool right = true;  // and on the right
};

// The look of the level's water (optional section "water"; every field optional, the defaults are the
// slide's usual turquoise): colour, streaks, the deeper blue at distance, border foam and the flow.
//   "water": { "color": "#19C3D9D9", "streaks": "#D9FAFF73", "far": "#1F73D98C", "farDistance": 140,
//              "foam": "#FFFFFFF2", "foamWidth": 0.09, "flow": [0, 1.2], "tiling": [0.3, 0.07],
//              "deep": 0.25, "depth": 1.5, "minAlpha": 0.55, "ripple": 0.03 }
struct LevelWater {
    engine::Color color{0.098f, 0.765f, 0.851f, 0.85f};
    engine::Color streaks{0.85f, 0.98f, 1.0f, 0.45f};
    engine::Color far{0.11f, 0.45f, 0.85f, 0.55f};
    float farDistance = 140;
    engine::Color foam{1, 1, 1, 0.95f};
    float foamWidth = 0.09f;
    engine::Vector2 flow{0, 1.2f};  // texture metres per second across and along the slide
    engine::Vector2 tiling{0.3f, 0.07f};
    float deep = 0.25f;  // how much darker the deepest water is
    float depth = 1.5f;  // how fast the water deepens from the borders
    float minAlpha = 0.55f;
    float ripple = 0.03f;  // height of the surface ripple, metres
};

struct LevelData {
    static constexpr int kMaxPieces = 200;
    static constexpr float kMaxPieceLength = 5000;
    static constexpr float kMaxCourseLength = 5000;
    static constexpr float kMinTileLength = 10;
    static constexpr int kMaxObjects = 1000;
    static constexpr int kMaxBots = 30;
    static constexpr int kMaxSpawnGroups = 50;
    static constexpr int kMaxSpawnPoints = 500;
    static constexpr float kMaxSpawnDistance = 1000;

    std::string name;  // the resource name it was read as ("Stages/Stage 1")
    std::string file;  // for messages
    float width = 7;   // tube diameter at the start
    float pitch = 0;   // downhill grade at the start, degrees
    std::vector<TrackPiece> pieces;
    float tileLength = 100;
    bool loadTilesAtRuntime = true;
    float loadRange = 150;
    std::vector<LevelTile> tiles;  // one per tile of the course; missing entries have both sides
    LevelPlacement start;
    LevelPlacement finish;
    std::vector<LevelObject> objects;
    std::vector<LevelPlacement> bots;
    std::vector<LevelSpawnGroup> spawnGroups;
    LevelWater water;
    TrackPath path;  // built from the pieces by Read

    // Tiles of tileLength along +z that cover the course up to its furthest z.
    int TileCount() const;
    engine::Vector3 PointOf(const LevelPlacement& p) const;
    engine::Quaternion RotationOf(const LevelPlacement& p, float yaw = 0) const;

    // nullopt when anything is malformed; every problem is logged with the file and field, and also
    // appended to *errors when given.
    static std::optional<LevelData> Read(const engine::DataReader& data, const std::string& name,
                                         std::vector<std::string>* errors = nullptr);
};
