/*
 * Turns a level's data file into a checked LevelData and answers questions about positions on its
 * course. Read first gathers the track pieces and builds the path from them, because tiles, start,
 * finish, objects, bots and spawn points are then measured against that path. The helpers above it
 * report problems into one shared error list instead of stopping, so a single run can list many
 * mistakes. At the end an empty list yields the level, and even one entry rejects it whole.
 * PointOf and RotationOf later turn a placement, kept as distance along the line plus offsets,
 * into a position and a rotation.
 */
#include "game/levels/LevelData.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/Resources.hpp"

using engine::DataReader;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Formats with the stream's default six significant digits, so 0.5 prints as 0.5 and 1234567 as
// 1.23457e+06. That suits messages, not values to be read back.
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reports a value outside [lo, hi]; NaN fails too.
bool InRange(const DataReader& r, std::string_view field, float value, float lo, float hi) {
    if (value >= lo && value <= hi) return true;
    r.Report(field, "is " + Number(value) + ", should be between " + Number(lo) + " and " + Number(hi));
    return false;
}

// Zero is excluded and hi is included. NaN fails both comparisons and is reported as well.
bool Positive(const DataReader& r, std::string_view field, float value, float hi) {
    if (value > 0 && value <= hi) return true;
    r.Report(field, "is " + Number(value) + ", should be above 0 and at most " + Number(hi));
    return false;
}

// Only "at" is read as a required field; x and y fall back to 0, a point on the line itself.
// Ranges are left to CheckPlacement, which needs the finished path.
LevelPlacement ReadPlacement(const DataReader& r) {
    LevelPlacement p;
    p.at = r.GetFloat("at", 0);
    p.x = r.GetFloat("x", 0, DataReader::Optional);
    p.y = r.GetFloat("y", 0, DataReader::Optional);
    return p;
}

// A placement on the course: its distance along the line and, unless it is scenery, its offset
// inside the tube.
void CheckPlacement(const DataReader& r, const LevelPlacement& p, const TrackPath& path, bool inside) {
    // No course to place anything on: that was reported with the track.
    if (!(path.length() > 0)) return;
    // Stops here on a bad distance, since the width sampled below would belong to no real point of
    // the course.
    if (!InRange(r, "at", p.at, 0, path.length())) return;
    // The sideways limit is half the width at this very distance: where the tube is 10 wide, x may
    // run from -5 to 5. The height limits below apply to scenery too.
    float radius = path.Sample(p.at).width * 0.5f;
    if (inside) InRange(r, "x", p.x, -radius, radius);
    InRange(r, "y", p.y, -50, 200);
}

// A spawn group's template: a stored object the game can make (a resource of one of the allowed kinds).
void CheckSpawnTemplate(const DataReader& g, const std::string& name) {
    // The name is checked before anything is loaded with it. A refused name is passed through
    // Printable for the message.
    if (!engine::Resources::IsSafeName(name)) {
        g.Report("template", "is \"" + engine::Log::Printable(name) +
                                 "\", should be a resource name inside the resources folder");
        return;
    }
    std::optional<DataReader> stored = engine::Resources::Load(name);
    if (!stored) {
        g.Report("template", "is \"" + name + "\", which names no readable resource");
        return;
    }
    // Read as optional, so a resource without a kind gives an empty string and fails the lookup
    // below with a message about the template.
    const std::string kind = stored->GetString("kind", "", DataReader::Optional);
    const auto& kinds = LevelSpawnGroup::Kinds();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        g.Report("template", "is \"" + name + "\" of kind \"" + engine::Log::Printable(kind) +
                                 "\", should be a resource of kind \"Effect\"");
}

}  // namespace

// The accepted values of an object's "kind". The list is built on the first call and lives until
// the program ends, so the reference stays valid. Read prints it in this order when it meets an
// unknown kind.
const std::vector<std::string>& LevelObject::Kinds() {
    static const std::vector<std::string> kinds = {"ramp", "deadly", "bouncer", "buoy",
                                                   "wave", "key",    "palm"};
    return kinds;
}

// The resource kinds a spawn group may copy. CheckSpawnTemplate's message spells out "Effect"
// itself, so a kind added here has to be added to that text too.
const std::vector<std::string>& LevelSpawnGroup::Kinds() {
    static const std::vector<std::string> kinds = {"Effect"};
    return kinds;
}

// Scenery may stand beside the course: Read skips the sideways limit for it, while distance and
// height are still checked.
bool LevelObject::IsScenery() const {
    return kind == "palm";
}

// Counts by the path's maxZ, not by its length along the line, and rounds up: a maxZ of 250 with
// tiles of 100 gives 3. A course with a usable tile length has at least one tile; a zero, negative
// or NaN tile length gives 0.
int LevelData::TileCount() const {
    if (!(tileLength > 0)) return 0;
    return std::max(1, static_cast<int>(std::ceil(path.maxZ() / tileLength)));
}

Vector3 LevelData::PointOf(const LevelPlacement& p) const {
    TrackFrame f = path.Sample(p.at);
    // The height is added along the track's own up direction, so on a slope the point rises at
    // right angles to the surface and not straight up in the world.
    return path.SurfacePoint(p.at, p.x) + f.up() * p.y;
}

Quaternion LevelData::RotationOf(const LevelPlacement& p, float yaw) const {
    // The yaw stands on the right of the product, so it turns the object about the track's up axis
    // at that point. With yaw 0 the object simply takes the track's rotation.
    return path.Sample(p.at).rotation * Quaternion::Euler(0, yaw, 0);
}

std::optional<LevelData> LevelData::Read(const DataReader& source, const std::string& name,
                                         std::vector<std::string>* errorsOut) {
    engine::DataErrors errors;
    // Problems are collected in the local list, whose emptiness decides the result at the end.
    // Reading therefore goes on after a problem, with the defaults or bad values in place.
    DataReader data = source.WithErrors(errors);
    LevelData level;
    level.name = name;
    level.file = data.File();

    std::string kind = data.GetString("kind", "");
    // An absent kind leaves the empty default and is passed over here, so this message speaks only
    // of a kind that was written down. The checks of "turn", "type" and an object's "kind" use the
    // same guard.
    if (kind != "Level" && data.Has("kind")) data.Report("kind", "is \"" + kind + "\", should be \"Level\"");

    DataReader track = data.Child("track");
    level.width = track.GetFloat("width", level.width);
    Positive(track, "width", level.width, 40);
    level.pitch = track.GetFloat("pitch", 0, DataReader::Optional);
    InRange(track, "pitch", level.pitch, -45, 45);
    std::vector<DataReader> pieces = track.Items("pieces");
    if (track.Exists() && track.Has("pieces") && pieces.empty() && track.Child("pieces").IsArray())
        track.Report("pieces", "is empty, a track needs at least one piece");
    // Too long a list is dropped whole rather than cut, which keeps the work below bounded. The
    // report already ensures rejection. The lists of objects, bots and spawn groups are handled
    // the same way.
    if (pieces.size() > static_cast<size_t>(kMaxPieces)) {
        track.Report("pieces", "lists " + std::to_string(pieces.size()) + " pieces, at most " +
                                   std::to_string(kMaxPieces) + " are allowed");
        pieces.clear();
    }
    double courseLength = 0;
    for (const DataReader& p : pieces) {
        TrackPiece piece;
        std::string type = p.GetString("type", "");
        piece.length = p.GetFloat("length", 0);
        Positive(p, "length", piece.length, kMaxPieceLength);
        // Only positive lengths count, so a negative one cannot hide an overlong course: 300 and
        // -200 add up to 300, not 100.
        if (piece.length > 0) courseLength += piece.length;
        if (p.Has("width")) {
            piece.width = p.GetFloat("width", 0);
            Positive(p, "width", piece.width, 40);
        }
        if (type == "straight") {
            piece.type = TrackPiece::Type::Straight;
        } else if (type == "bend") {
            piece.type = TrackPiece::Type::Bend;
            std::string turn = p.GetString("turn", "");
            float angle = p.GetFloat("angle", 0);
            Positive(p, "angle", angle, 180);
            // The file gives the angle as a positive number and the side as a word; the piece
            // stores both in the sign. A left bend of 90 becomes -90, a right one 90.
            if (turn == "left")
                piece.angle = -angle;
            else if (turn == "right")
                piece.angle = angle;
            else if (p.Has("turn"))
                p.Report("turn", "is \"" + turn + "\", should be \"left\" or \"right\"");
        } else if (type == "slope") {
            piece.type = TrackPiece::Type::Slope;
            piece.angle = p.GetFloat("angle", 0);
            // Unlike a bend, a slope carries its direction in the sign of the angle, and 0 is
            // allowed.
            InRange(p, "angle", piece.angle, -60, 60);
        } else if (p.Has("type")) {
            p.Report("type", "is \"" + type + "\", should be \"straight\", \"bend\" or \"slope\"");
        }
        level.pieces.push_back(piece);
    }
    // Tested before the path is built, so Build is not handed an overlong course. Pieces that each
    // keep to their own limit can still exceed this one together.
    if (courseLength > kMaxCourseLength) {
        track.Report("pieces", "add up to a course of " + Number(static_cast<float>(courseLength)) +
                                   " m, at most " + Number(kMaxCourseLength) + " m are allowed");
        level.pieces.clear();
    }
    // Has to come after the last change to the pieces and before the first CheckPlacement or
    // TileCount, which read the path.
    level.path = TrackPath::Build(level.pieces, level.width, level.pitch);

    DataReader tiles = data.Child("tiles", DataReader::Optional);
    level.tileLength = tiles.GetFloat("length", 100, DataReader::Optional);
    InRange(tiles, "length", level.tileLength, kMinTileLength, 10000);
    level.loadTilesAtRuntime = tiles.GetBool("loadAtRuntime", true, DataReader::Optional);
    level.loadRange = tiles.GetFloat("loadRange", 150, DataReader::Optional);
    InRange(tiles, "loadRange", level.loadRange, 0, 100000);
    for (const DataReader& t : tiles.Items("background", DataReader::Optional)) {
        level.tiles.push_back(
            {t.GetBool("left", true, DataReader::Optional), t.GetBool("right", true, DataReader::Optional)});
    }
    // The count is compared only for a tile length that passed its minimum. A tiny length would
    // make the quotient too large for the int in TileCount. Listing fewer tiles than the course
    // has is accepted.
    if (level.tileLength >= kMinTileLength && static_cast<int>(level.tiles.size()) > level.TileCount())
        tiles.Report("background", "lists " + std::to_string(level.tiles.size()) + " tiles, the course has " +
                                       std::to_string(level.TileCount()));

    if (data.Has("start")) {
        DataReader start = data.Child("start");
        level.start = ReadPlacement(start);
        CheckPlacement(start, level.start, level.path, true);
    }
    DataReader finish = data.Child("finish");
    level.finish = ReadPlacement(finish);
    if (finish.Exists()) {
        CheckPlacement(finish, level.finish, level.path, true);
        // Without a "start" section the comparison uses the default start. Equal distances are
        // refused too: a start and a finish both at 10 are reported.
        if (level.finish.at <= level.start.at)
            finish.Report("at", "is " + Number(level.finish.at) + ", the finish must lie after the start (" +
                                    Number(level.start.at) + ")");
    }

    std::vector<DataReader> objects = data.Items("objects", DataReader::Optional);
    if (objects.size() > static_cast<size_t>(kMaxObjects)) {
        data.Report("objects", "lists " + std::to_string(objects.size()) + " objects, at most " +
                                   std::to_string(kMaxObjects) + " are allowed");
        objects.clear();
    }
    for (const DataReader& o : objects) {
        LevelObject object;
        object.kind = o.GetString("kind", "");
        const auto& kinds = LevelObject::Kinds();
        if (o.Has("kind") && std::find(kinds.begin(), kinds.end(), object.kind) == kinds.end()) {
            std::string list;
            for (const std::string& k : kinds)
                list += (list.empty() ? "\"" : ", \"") + k + "\"";
            o.Report("kind", "is \"" + object.kind + "\", should be one of " + list);
        }
        object.place = ReadPlacement(o);
        // An unknown kind is not scenery, so its sideways offset is checked as well.
        CheckPlacement(o, object.place, level.path, !object.IsScenery());
        object.size = o.GetVector3("size", Vector3(), DataReader::Optional);
        // The size is tested only when given, so an object without one keeps the default vector.
        // Writing the test as a negated "all above 0" makes NaN fail too.
        if (o.Has("size") && !(object.size.x > 0 && object.size.y > 0 && object.size.z > 0))
            o.Report("size", "should have three sizes above 0");
        object.yaw = o.GetFloat("yaw", 0, DataReader::Optional);
        level.objects.push_back(object);
    }
    std::vector<DataReader> bots = data.Items("bots", DataReader::Optional);
    if (bots.size() > static_cast<size_t>(kMaxBots)) {
        data.Report("bots", "lists " + std::to_string(bots.size()) + " bots, at most " +
                                std::to_string(kMaxBots) + " are allowed");
        bots.clear();
    }
    for (const DataReader& b : bots) {
        LevelPlacement p = ReadPlacement(b);
        CheckPlacement(b, p, level.path, true);
        level.bots.push_back(p);
    }

    std::vector<DataReader> groups = data.Items("spawn", DataReader::Optional);
    if (groups.size() > static_cast<size_t>(kMaxSpawnGroups)) {
        data.Report("spawn", "lists " + std::to_string(groups.size()) + " groups, at most " +
                                 std::to_string(kMaxSpawnGroups) + " are allowed");
        groups.clear();
    }
    // Runs across all groups: the limit holds for the level's total, not for one group.
    size_t spawnPoints = 0;
    for (const DataReader& g : groups) {
        LevelSpawnGroup group;
        group.spawnTemplate = g.GetString("template", "");
        if (g.Has("template")) CheckSpawnTemplate(g, group.spawnTemplate);
        group.distance = g.GetFloat("distance", 0, DataReader::Optional);
        InRange(g, "distance", group.distance, 0, kMaxSpawnDistance);
        std::vector<DataReader> points = g.Items("points");
        spawnPoints += points.size();
        if (spawnPoints > static_cast<size_t>(kMaxSpawnPoints)) {
            g.Report("points", "bring the level's spawn points to " + std::to_string(spawnPoints) +
                                   ", at most " + std::to_string(kMaxSpawnPoints) + " are allowed");
            // Leaves the whole loop, so this group is not stored and later groups are not read.
            // Problems in those show up only once the total fits.
            break;
        }
        for (const DataReader& pt : points) {
            LevelPlacement p = ReadPlacement(pt);
            // Spawn points, like scenery, may lie outside the tube; only their distance and height
            // are limited.
            CheckPlacement(pt, p, level.path, false);
            group.points.push_back(p);
        }
        level.spawnGroups.push_back(std::move(group));
    }

    DataReader water = data.Child("water", DataReader::Optional);
    if (water.Exists()) {
        LevelWater& w = level.water;
        // Each field passes its present value as the default, so a file needs to name only what it
        // changes. Without a "water" section the built-in look stays untouched.
        w.color = water.GetColor("color", w.color, DataReader::Optional);
        w.streaks = water.GetColor("streaks", w.streaks, DataReader::Optional);
        w.far = water.GetColor("far", w.far, DataReader::Optional);
        w.farDistance = water.GetFloat("farDistance", w.farDistance, DataReader::Optional);
        Positive(water, "farDistance", w.farDistance, 100000);
        w.foam = water.GetColor("foam", w.foam, DataReader::Optional);
        w.foamWidth = water.GetFloat("foamWidth", w.foamWidth, DataReader::Optional);
        InRange(water, "foamWidth", w.foamWidth, 0, 1);
        w.flow = water.GetVector2("flow", w.flow, DataReader::Optional);
        w.tiling = water.GetVector2("tiling", w.tiling, DataReader::Optional);
        w.deep = water.GetFloat("deep", w.deep, DataReader::Optional);
        InRange(water, "deep", w.deep, 0, 1);
        w.depth = water.GetFloat("depth", w.depth, DataReader::Optional);
        InRange(water, "depth", w.depth, 0, 100);
        w.minAlpha = water.GetFloat("minAlpha", w.minAlpha, DataReader::Optional);
        InRange(water, "minAlpha", w.minAlpha, 0, 1);
        w.ripple = water.GetFloat("ripple", w.ripple, DataReader::Optional);
        InRange(water, "ripple", w.ripple, 0, 2);
    }

    // Appended without clearing, so a caller can gather the problems of several levels in one
    // list. This comes before the rejection below, which would otherwise return without handing
    // them over.
    if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
    if (!errors.empty()) {
        // The log gets the count and the first problem only; the full list goes to the caller
        // through errorsOut.
        engine::Log::Error(level.file, ": level \"", name, "\" rejected, ", errors.size(),
                           errors.size() == 1 ? " problem" : " problems", " (first: ", errors.front(), ")");
        return std::nullopt;
    }
    return level;
}
