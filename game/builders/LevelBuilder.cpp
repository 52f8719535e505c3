/*
 * Builds a whole race level from LevelData: slide tiles with their water, the sea, scenery,
 * obstacles, the finish and the player's boat. The data overload reads a LevelData first and
 * passes it to the main Build, which creates an inactive root and runs a Course over it step by
 * step. Course samples the level's path for places and directions, keeps the sea's height and the
 * tile spans between steps, and reports tiles and wall colliders to a LinearTraceEditor on the
 * root. The root is switched on last, so components wake with their references set.
 */
#include "game/builders/LevelBuilder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/builders/MeshAssembler.hpp"
#include "game/builders/RaceLayers.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/builders/WaterChannel.hpp"
#include "game/builders/WaterLook.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/levels/DynamicObjectsEditor.hpp"
#include "game/levels/LevelData.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/Stage.hpp"
#include "game/levels/StartLine.hpp"
#include "game/race/Boat.hpp"
#include "game/race/Buoy.hpp"
#include "game/race/Finish.hpp"
#include "game/race/Key.hpp"
#include "game/race/Palm.hpp"
#include "game/race/RaceSounds.hpp"
#include "game/race/SeaDrown.hpp"
#include "game/race/SpeedBoost.hpp"
#include "game/race/Trampoline.hpp"
#include "game/race/Wave.hpp"

using engine::Color;
using engine::GameObject;
using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

namespace {

// Position and rotation are in world space, even below a parent. The default is therefore the
// world's origin and not the parent's place, which is why callers that want a child at its parent
// reset the local pose afterwards.
GameObject* Child(const std::string& name, Transform* parent, Vector3 position = {},
                  Quaternion rotation = Quaternion::identity()) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPositionAndRotation(position, rotation);
    return go;
}

// The materials go to the mesh's parts in order, so a list must follow the part numbers used when
// the mesh was assembled.
engine::MeshRenderer* Draw(GameObject* go, std::shared_ptr<engine::Mesh> mesh, MaterialList materials) {
    go->AddComponent<engine::MeshFilter>()->set_sharedMesh(std::move(mesh));
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterials(std::move(materials));
    return renderer;
}

MaterialList Materials(std::initializer_list<const char*> names) {
    MaterialList out;
    for (const char* n : names)
        out.push_back(RaceMaterials::Get(n));
    return out;
}

// A plain box is solid; with trigger set it only reports what passes through it. The centre is an
// offset in the object's own space, often half the height so that the box stands on its origin.
engine::BoxCollider* Box(GameObject* go, Vector3 size, Vector3 centre = {}, bool trigger = false) {
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->set_size(size);
    c->set_center(centre);
    c->set_isTrigger(trigger);
    return c;
}

// Which frames of the course each tile's slide is built from. A frame belongs to the tile its z falls in
// (never to an earlier tile than the frame before it, should the course turn back a little); a tile owns
// the segments that start at its frames and ends on the next tile's first frame, so neighbouring tiles
// meet without a gap and no segment is built twice.
struct Span {
    // The start values mark an empty span: last < first holds until a frame is assigned.
    int first = 0, last = -1;  // frame indices, both included; fewer than two frames build nothing
};

// Example with a tile length of 100, three tiles and frames at z 0, 60, 110 and 190: the first
// pass gives tile 0 frames 0 to 1 and tile 1 frames 2 to 3, and tile 2 stays empty. The second
// pass stretches tile 0 to frame 2, while tile 1 already ends on the last frame.
std::vector<Span> TileSpans(const std::vector<TrackFrame>& frames, float tileLength, int tiles) {
    std::vector<Span> spans(static_cast<size_t>(std::max(0, tiles)));
    // The negated test also turns away a NaN length, which would spoil the division below.
    if (spans.empty() || !(tileLength > 0)) return spans;
    int owner = 0;
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
        int t = static_cast<int>(std::floor(frames[static_cast<size_t>(i)].position.z / tileLength));
        // owner only moves forward: after a frame at z 110, one at z 95 still goes to tile 1. The
        // clamp gives frames before z 0 to the first tile and those past the end to the last one.
        owner = std::clamp(std::max(owner, t), 0, tiles - 1);
        Span& span = spans[static_cast<size_t>(owner)];
        if (span.last < span.first) span.first = i;
        span.last = i;
    }
    // Done after all frames have an owner, so that the borrowed end frame isn't mistaken for one
    // the tile owns. Empty spans stay empty.
    for (Span& span : spans)
        if (span.last >= span.first && span.last + 1 < static_cast<int>(frames.size())) span.last += 1;
    return spans;
}

// Both ends are included and clamped to the list, so callers may ask past either end. Asking for
// the segment after the course's last frame returns that one frame, and an empty list returns
// nothing.
std::vector<TrackFrame> FramesOf(const std::vector<TrackFrame>& frames, int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(frames.size()) - 1);
    if (last < first) return {};
    return {frames.begin() + first, frames.begin() + last + 1};
}

// Each ring is centred on the frame's axis, not on its position, and is left unscaled because the
// tube's radius comes from ShellOptions.
std::vector<Matrix4x4> Rings(const std::vector<TrackFrame>& frames) {
    std::vector<Matrix4x4> rings;
    for (const TrackFrame& f : frames)
        rings.push_back(Matrix4x4::TRS(f.axis(), f.rotation, Vector3::one()));
    return rings;
}

// Lives only for the duration of one LevelBuilder::Build call and holds its level by reference, so
// the LevelData has to outlive it.
class Course {
public:
    Course(const LevelData& level, GameObject* root) : level_(level), root_(root->transform()) {
        // Starting from 0 means the sea lies at least kSeaDepth below zero: a course whose lowest
        // point is 5 gives -kSeaDepth, one that dips to -12 gives -12 - kSeaDepth.
        float lowest = 0;
        for (const TrackFrame& f : level.path.frames())
            lowest = std::min(lowest, f.position.y);
        seaY_ = lowest - LevelBuilder::kSeaDepth;
        trace_ = root->AddComponent<LinearTraceEditor>();
        trace_->TileLenght = level.tileLength;
        trace_->TrackTileWidght = level.width;
        trace_->loadTilesAtRuntime = level.loadTilesAtRuntime;
        trace_->loadRange = level.loadRange;
        // A copy of its own, since the trace component stays in the scene after the level data is
        // gone.
        trace_->path = std::make_shared<TrackPath>(level.path);
    }

    // Makes one chunk per tile, with its slide in the centre and scenery on the sides the level
    // asks for. The chunks go to the trace in one call, once the list is complete.
    void BuildTiles() {
        std::vector<LinearTraceEditor::TileChunk> chunks;
        const int tiles = level_.TileCount();
        for (int i = 0; i < tiles; ++i) {
            // One empty entry per tile, so traceData stays as long as the list of chunks.
            trace_->traceData.push_back({});
            LinearTraceEditor::TileChunk chunk;
            chunk.chunkID = i;
            // The tile's object stays at the world's origin because the slide and water vertices
            // are already in course coordinates; placing it at the tile would shift them twice. It
            // exists even when the tile has too few frames for a slide.
            GameObject* centre = Child("Tile " + std::to_string(i), root_);
            BuildSlideTile(i, centre->transform());
            chunk.centerTile = centre;
            // Tiles past the end of the level's list use LevelTile's defaults.
            LevelTile sides = i < static_cast<int>(level_.tiles.size()) ? level_.tiles[static_cast<size_t>(i)]
                                                                        : LevelTile{};
            if (sides.left) chunk.leftBackgroundTile = BuildBackground(i, -1);
            if (sides.right) chunk.rightBackgroundTile = BuildBackground(i, +1);
            chunks.push_back(chunk);
        }
        trace_->SetCreatedChunks(std::move(chunks));
    }

    // The sea: a water volume that boats ride and wrecks sink through, onto the sea bed.
    // The slide reaches back behind the start line, so the camera waiting there sees a slide.
    void BuildLeadIn() {
        // Nothing continues the slide behind the lead-in, so that side gets no neighbour; ahead of
        // it comes the course's first segment.
        BuildSlide(LeadInFrames(), Child("Lead In", root_)->transform(), {},
                   FramesOf(level_.path.frames(), 0, 1));
    }

    void BuildSea() {
        // Together with the offset below, this makes the sea run from z -300 to 500 past the
        // course's furthest point: the centre is length / 2 - 300, and length is maxZ + 800.
        const float length = level_.path.maxZ() + 800;
        GameObject* sea = Child("Sea", root_, Vector3(0, seaY_, length * 0.5f - 300));
        Draw(sea, engine::MeshBuilder::Plane(1600, length, 8, 24), Materials({"Sea"}));
        sea->set_layer(RaceLayers::Water());
        // The box is 2 thick and centred 1 below the surface, so its top lies level with the drawn
        // water.
        Box(sea, Vector3(1600, 2, length), Vector3(0, -1, 0));
        sea->AddComponent<SeaDrown>()->surfaceY = seaY_;
        // World coordinates again, although the sea is its parent. The bed's box has its top at
        // seaY_ - 2, just where the water's box ends.
        GameObject* bed = Child("Sea Bed", sea->transform(), Vector3(0, seaY_ - 2, length * 0.5f - 300));
        bed->set_layer(RaceLayers::Floor());
        Box(bed, Vector3(1600, 1, length), Vector3(0, -0.5f, 0));
    }

    // Pillars under the slide every 24 m, down to the sea.
    void BuildSupports() {
        // All pillars go into one mesh, so they cost a single renderer.
        GameObject* supports = Child("Supports", root_);
        MeshAssembler mesh(1);
        for (float d = 6; d < level_.path.length(); d += 24) {
            TrackFrame f = level_.path.Sample(d);
            Vector3 top = f.position - Vector3(0, 0.3f, 0);
            float height = top.y - seaY_;
            // Where the slide runs close to the sea or below it there is no room for a pillar, and
            // the height could even be negative.
            if (height <= 0.5f) continue;
            // The cylinder is centred on its origin, so it goes half its height below the top.
            // With the slide at y 10 and the sea at -5, the top is 9.7, the height 14.7 and the
            // centre 2.35.
            mesh.Add(*engine::MeshBuilder::Cylinder(0.35f, height, 8),
                     Matrix4x4::Translate(top - Vector3(0, height * 0.5f, 0)));
        }
        if (!mesh.empty()) Draw(supports, mesh.Build("Supports"), Materials({"Slide Shell"}));
    }

    // Places each level object by its kind; a kind that matches no branch builds nothing. Most of
    // them take the point on the water, but a wave needs only its distance along the course, and a
    // palm takes the raw placement because it stands in the sea.
    void BuildObjects() {
        GameObject* objects = Child("Objects", root_);
        for (const LevelObject& o : level_.objects) {
            Vector3 at = OnWater(o.place);
            Quaternion turn = level_.RotationOf(o.place, o.yaw);
            if (o.kind == "ramp")
                Ramp(objects->transform(), at, turn);
            else if (o.kind == "deadly")
                Obstacle(objects->transform(), at, turn, o.size, true);
            else if (o.kind == "bouncer")
                Obstacle(objects->transform(), at, turn, o.size, false);
            else if (o.kind == "buoy")
                BuoyAt(objects->transform(), at);
            else if (o.kind == "wave")
                WaveAt(objects->transform(), o.place.at);
            else if (o.kind == "key")
                KeyAt(objects->transform(), at + turn * Vector3(0, 0.8f, 0));
            else if (o.kind == "palm")
                PalmBeside(objects->transform(), o.place);
        }
    }

    void BuildFinish() {
        TrackFrame f = level_.path.Sample(level_.finish.at);
        const float r = f.width * 0.5f;
        // Takes the course's position and rotation here, so the offsets below are across the slide
        // in x, up in y and along it in z.
        GameObject* finish = Child("Finish", root_, f.position, f.rotation);
        // Tall enough that a boat flying over the line off a late ramp still crosses it.
        Box(finish, Vector3(f.width + 2, 60, 1.5f), Vector3(0, 28, 0), true);
        // Two posts and a chequered banner over the slide.
        MeshAssembler mesh(2);
        // The posts stand just outside the slide, at r + 0.4 on either side, and rise from 0 to
        // 5.5.
        for (float side : {-1.0f, 1.0f})
            mesh.Add(*engine::MeshBuilder::Box(Vector3(0.3f, 5.5f, 0.3f)),
                     Matrix4x4::Translate(Vector3(side * (r + 0.4f), 2.75f, 0)), 0);
        const int squares = 12;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < squares; ++i) {
                // The squares fill the span from post to post. With r = 5 each is 10.8 / 12 = 0.9
                // wide, and their centres run from -4.95 to 4.95.
                float w = (2 * r + 0.8f) / squares;
                // (i + row) % 2 picks the white or the black part; adding the row shifts the
                // second line by one square and makes the chequers.
                mesh.Add(*engine::MeshBuilder::Box(Vector3(w, 0.45f, 0.12f)),
                         Matrix4x4::Translate(Vector3(-r - 0.4f + w * (i + 0.5f), 5.0f + 0.45f * row, 0)),
                         (i + row) % 2);
            }
        Draw(finish, mesh.Build("Finish"), Materials({"Finish White", "Finish Black"}));
        finish->AddComponent<Finish>();
    }

    void BuildRacers(const LevelBuilder::Dressing& dressing) {
        auto* start = root_->gameObject()->AddComponent<StartLine>();
        start->playerPosition = OnWater(level_.start);
        // Only the bots' places are recorded here; the one boat this method builds is the
        // player's.
        for (const LevelPlacement& b : level_.bots)
            start->botPositions.push_back(OnWater(b));
        BoatBuilder::Options player;
        player.name = "Player";
        player.position = start->playerPosition;
        // The level's root is still inactive, so the boat built below it stays asleep until Build
        // switches the whole level on.
        player.parent = root_;
        player.dress = dressing.player;
        Boat* boat = BoatBuilder::Build(player);
        // The game camera waits behind the player's boat at the line until the race swings it on board.
        if (HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get())
            if (cameras->userCamera)
                cameras->userCamera->SetTarget(
                    boat->CameraTarget(), HC::Core::TransformFollower::InitialUpdateType::UpdateInstantly);
    }

private:
    // A racer's place on the water's surface (a hair above it, so it settles onto it).
    Vector3 OnWater(const LevelPlacement& p) const {
        // The frame gives the middle of the slide. x moves across it and the surface height is
        // taken at that x, so a racer near the edge starts on the water there; y lifts it further
        // along the slide's own up direction.
        TrackFrame f = level_.path.Sample(p.at);
        float height = WaterChannel::SurfaceHeight(f.width * 0.5f, LevelBuilder::kWaterArc, p.x);
        return f.position + f.right() * p.x + f.up() * (height + 0.02f + p.y);
    }

    void BuildSlideTile(int tile, Transform* parent) {
        // Computed on the first tile and kept, since the spans for all tiles come from one pass
        // over the frames.
        if (spans_.empty()) spans_ = TileSpans(level_.path.frames(), level_.tileLength, level_.TileCount());
        const Span span = spans_[static_cast<size_t>(tile)];
        // One frame makes no segment. This happens to a tile the course doesn't reach, or to one
        // that holds just its final frame.
        if (span.last <= span.first) return;
        const auto& frames = level_.path.frames();
        // Across the tile's ends: the segment before it (the lead-in's last before the first tile) and
        // the one after it.
        std::vector<TrackFrame> before =
            span.first > 0 ? FramesOf(frames, span.first - 1, span.first) : LeadInSegment();
        // The piece after the last tile comes back as a single frame, which AddNeighbours ignores.
        BuildSlide(FramesOf(frames, span.first, span.last), parent, before,
                   FramesOf(frames, span.last, span.last + 1));
    }

    // The straight piece of slide behind the start line, ending on the course's first frame.
    std::vector<TrackFrame> LeadInFrames() const {
        // Needs at least one frame in the path.
        const TrackFrame first = level_.path.frames().front();
        std::vector<TrackFrame> frames;
        // Steps from kLeadIn down to 0. The small negative limit absorbs rounding in the repeated
        // subtraction; without it the frame at 0 could be lost and a gap would open at the start
        // line. The length should be a multiple of 1.5 for the same reason: 3 gives 3, 1.5 and 0.
        for (float back = LevelBuilder::kLeadIn; back >= -0.01f; back -= 1.5f) {
            TrackFrame f = first;
            f.position = first.position - first.forward() * back;
            // Distances before the start are negative, so the texture that begins at the front
            // frame's distance runs on into the course without a jump.
            f.distance = -back;
            frames.push_back(f);
        }
        return frames;
    }

    // The lead-in's last two frames, which the first tile's colliders use as the piece before
    // them.
    std::vector<TrackFrame> LeadInSegment() const {
        std::vector<TrackFrame> lead = LeadInFrames();
        return FramesOf(lead, static_cast<int>(lead.size()) - 2, static_cast<int>(lead.size()) - 1);
    }

    // Shared by the slide pieces and their neighbour segments: both must have the same radius, arc
    // and number of sides, or the corners at a joint wouldn't coincide. alongStart only shifts the
    // texture.
    engine::TubeOptions ShellOptions(float alongStart) const {
        engine::TubeOptions shell;
        shell.radius = level_.width * 0.5f;
        shell.arcDegrees = LevelBuilder::kTubeArc;
        shell.radialSegments = 20;
        shell.alongStart = alongStart;
        return shell;
    }

    // The corners of the riding surface's and the water's triangles over one segment beside a piece.
    void AddNeighbours(const std::vector<TrackFrame>& segment, std::vector<Vector3>& shell,
                       std::vector<Vector3>& water) const {
        // Fewer than two frames means nothing lies on that side, and the lists stay as they are.
        if (segment.size() < 2) return;
        // Builds the adjoining segment just as BuildSlide would and lists its triangle corners one
        // after another, three to a triangle. The mesh is then dropped; only the positions are of
        // use, so the texture start can be 0.
        engine::TubeMesh tube = engine::MeshBuilder::Tube(Rings(segment), ShellOptions(0));
        for (int i : tube.colliderTriangles)
            shell.push_back(tube.colliderVertices[static_cast<size_t>(i)]);
        WaterChannelMesh channel = WaterChannel::Build(segment, LevelBuilder::kWaterArc);
        for (int i : channel.triangles)
            water.push_back(channel.vertices[static_cast<size_t>(i)]);
    }

    // One piece of the slide; `before` and `after` are the segments that continue it on either side,
    // so a boat crosses into the next piece without a bump.
    void BuildSlide(const std::vector<TrackFrame>& frames, Transform* parent,
                    const std::vector<TrackFrame>& before, const std::vector<TrackFrame>& after) {
        // Checked before any object is created, so a piece that is too short leaves nothing
        // behind.
        if (frames.size() < 2) return;
        std::vector<Vector3> shellNeighbours, waterNeighbours;
        // Both sides append to the same two lists: the colliders need to know the adjoining
        // triangles, not which end they belong to.
        AddNeighbours(before, shellNeighbours, waterNeighbours);
        AddNeighbours(after, shellNeighbours, waterNeighbours);

        engine::TubeMesh tube =
            engine::MeshBuilder::Tube(Rings(frames), ShellOptions(frames.front().distance));
        GameObject* slide = Child("Slide", parent);
        Draw(slide, tube.mesh, Materials({"Slide Shell", "Slide Shell", "Slide Rim"}));
        // The walls: the whole arc. Ramp flights ignore them until they land; wrecks rest on them.
        slide->set_layer(RaceLayers::Wall());
        auto* walls = slide->AddComponent<engine::MeshCollider>();
        walls->SetMesh(tube.colliderVertices, tube.colliderTriangles, std::move(shellNeighbours));
        // The trace keeps the wall colliders of the tiles and of the lead-in; the water's
        // colliders aren't in this list.
        trace_->colliders.push_back(walls);

        // The water the boats ride, over the middle of the arc.
        WaterChannelMesh channel = WaterChannel::Build(frames, LevelBuilder::kWaterArc);
        GameObject* water = Child("Water", parent);
        Draw(water, channel.mesh, Materials({"Slide Water"}));
        water->set_layer(RaceLayers::Water());
        water->AddComponent<engine::MeshCollider>()->SetMesh(channel.vertices, channel.triangles,
                                                             std::move(waterNeighbours));
    }

    // Islands beside the slide: where they stand depends only on the tile, so a level always looks
    // the same and the shared random generator is left alone.
    engine::GameObject* BuildBackground(int tile, int side) {
        GameObject* background =
            Child(std::string("Tile ") + std::to_string(tile) + (side < 0 ? " Left" : " Right"), root_);
        // The seed differs per tile and side: tile 2 gives 15855 on the left and 15969 on the
        // right. The order of draws is part of the result, so an extra draw would move the scenery
        // that follows it.
        engine::Rng rng(static_cast<uint32_t>(tile * 7919 + (side < 0 ? 17 : 131)));
        const float z0 = static_cast<float>(tile) * level_.tileLength;
        const int islands = rng.Range(1, 3);
        for (int k = 0; k < islands; ++k) {
            // The tile is cut into equal slices with one island between 20% and 80% of each, which
            // keeps them from piling up. With a length of 100 and two islands, the second with a
            // draw of 0.5 stands 75 into the tile.
            float z = z0 + level_.tileLength * (static_cast<float>(k) + rng.Range(0.2f, 0.8f)) /
                               static_cast<float>(islands);
            // Measured from the course's centre at that z, so the islands follow its bends; side
            // -1 puts them at smaller x.
            float x = CentreXAt(z) + static_cast<float>(side) * rng.Range(22.0f, 55.0f);
            Island(background->transform(), Vector3(x, seaY_, z), rng.Range(6.0f, 13.0f), rng);
        }
        return background;
    }

    // Takes the first frame at or beyond z without interpolating. Past the end of the course the
    // last frame's x is used, and 0 if there are no frames.
    float CentreXAt(float z) const {
        const auto& frames = level_.path.frames();
        for (const TrackFrame& f : frames)
            if (f.position.z >= z) return f.position.x;
        return frames.empty() ? 0.0f : frames.back().position.x;
    }

    // Stacks a grass disc on a sand disc, both around sea level. The sand reaches from -0.6 to 1.0
    // and the grass from 0.8 to 1.4, so they overlap and the palms stand at 1.4, on top of the
    // grass.
    void Island(Transform* parent, Vector3 centre, float size, engine::Rng& rng) {
        GameObject* island = Child("Island", parent, centre);
        MeshAssembler mesh(2);
        mesh.Add(*engine::MeshBuilder::Cylinder(size, 1.6f, 18), Matrix4x4::Translate(Vector3(0, 0.2f, 0)),
                 0);
        mesh.Add(*engine::MeshBuilder::Cylinder(size * 0.72f, 0.6f, 14),
                 Matrix4x4::Translate(Vector3(0, 1.1f, 0)), 1);
        Draw(island, mesh.Build("Island"), Materials({"Island Sand", "Island Grass"}));
        island->set_layer(RaceLayers::Floor());
        // A square box stands in for the round sand and has the same height; the grass adds
        // nothing to the collision.
        Box(island, Vector3(size * 1.5f, 1.6f, size * 1.5f), Vector3(0, 0.2f, 0));
        const int palms = rng.Range(1, 4);
        for (int i = 0; i < palms; ++i) {
            // A random angle and a distance of up to half the island's size keep the trunks on the
            // grass, whose radius is 0.72 of the size.
            float a = rng.Range(0.0f, Mathf::PI * 2), r = rng.Range(0.0f, size * 0.5f);
            PalmAt(parent, centre + Vector3(std::cos(a) * r, 1.4f, std::sin(a) * r), rng.Range(4.0f, 7.0f));
        }
    }

    void PalmAt(Transform* parent, Vector3 at, float height) {
        GameObject* palm = Child("Palm", parent, at);
        MeshAssembler mesh(2);
        const int segments = 5;
        // The trunk is a stack of short cylinders along a sine curve, each leaning a little more
        // and getting thinner. At height 5 the third one has t = 0.4 and sits at x 0.32, y 2.5.
        // The extra 0.05 of length makes them overlap, so the bends show no gaps.
        for (int i = 0; i < segments; ++i) {
            float t = static_cast<float>(i) / segments, step = height / segments;
            Vector3 p(std::sin(t * 1.4f) * 0.6f, t * height + step * 0.5f, 0);
            mesh.Add(*engine::MeshBuilder::Cylinder(0.22f - 0.03f * t, step + 0.05f, 7),
                     Matrix4x4::TRS(p, Quaternion::Euler(0, 0, -12 * t), Vector3::one()), 0);
        }
        // The same curve at t = 1, so the leaves meet the trunk's end.
        Vector3 top(std::sin(1.4f) * 0.6f, height, 0);
        // Six leaves, 60 degrees apart. Each is moved out by 1.1 before it is turned; being 2.4
        // long, it still reaches 0.1 past the trunk's centre.
        for (int k = 0; k < 6; ++k)
            mesh.Add(*engine::MeshBuilder::Box(Vector3(0.7f, 0.08f, 2.4f)),
                     Matrix4x4::TRS(top, Quaternion::Euler(0, 60.0f * k, 0) * Quaternion::Euler(22, 0, 0),
                                    Vector3::one()) *
                         Matrix4x4::Translate(Vector3(0, 0, 1.1f)),
                     1);
        auto* renderer = Draw(palm, mesh.Build("Palm"), Materials({"Palm Trunk", "Palm Leaves"}));
        palm->AddComponent<Palm>()->palmMesh = renderer;
    }

    void PalmBeside(Transform* parent, const LevelPlacement& p) {
        TrackFrame f = level_.path.Sample(p.at);
        Vector3 at = f.position + f.right() * p.x;
        // The sample lies at the slide's height, but the island belongs in the sea.
        at.y = seaY_;
        // Seeded from the placement, so the same entry in the level gives the same island each
        // time.
        engine::Rng rng(static_cast<uint32_t>(p.at * 131 + p.x * 17));
        Island(parent, at, 4, rng);
    }

    void Ramp(Transform* parent, Vector3 at, Quaternion turn) {
        GameObject* ramp = Child("Ramp", parent, at, turn);
        // The trigger reaches from 0.2 below the ramp's origin to 1.8 above it, so a boat riding
        // through the water enters it.
        Box(ramp, Vector3(3, 2, 4), Vector3(0, 0.8f, 0), true);
        ramp->AddComponent<SpeedBoost>();
        // A yellow plate rising to its lip, with arrows that scroll forward.
        GameObject* plate = Child("Arrows", ramp->transform(), at, turn * Quaternion::Euler(-8, 0, 0));
        // Replaces the world position given to Child with a small lift above the ramp; the 8
        // degree tilt stays.
        plate->transform()->set_localPosition(Vector3(0, 0.12f, 0));
        auto* arrows = Draw(plate, engine::MeshBuilder::Box(Vector3(2.6f, 0.08f, 4)), Materials({"Ramp"}));
        auto* strip = ramp->AddComponent<Trampoline>();
        strip->arrowsMesh = arrows;
    }

    void Obstacle(Transform* parent, Vector3 at, Quaternion turn, Vector3 size, bool deadly) {
        // A zero size means the level gave none, and each kind then has its own default.
        if (size.sqrMagnitude() == 0) size = deadly ? Vector3(1.2f, 1.0f, 0.8f) : Vector3(1.6f, 0.9f, 1.0f);
        GameObject* obstacle = Child(deadly ? "Deadly" : "Bouncer", parent, at, turn);
        // The layer is what sets the two kinds apart for collisions; neither gets a component of
        // its own here.
        obstacle->set_layer(deadly ? RaceLayers::kDeadly : RaceLayers::kBouncing);
        Box(obstacle, size, Vector3(0, size.y * 0.5f, 0));
        if (deadly) {
            // Red and black stripes: danger reads at a glance.
            MeshAssembler mesh(2);
            // Odd, so both ends show the first material. A width of 1.2 gives stripes of 0.24
            // centred at -0.48, -0.24, 0, 0.24 and 0.48.
            const int stripes = 5;
            for (int i = 0; i < stripes; ++i)
                mesh.Add(*engine::MeshBuilder::Box(Vector3(size.x / stripes, size.y, size.z)),
                         Matrix4x4::Translate(
                             Vector3(-size.x * 0.5f + size.x / stripes * (i + 0.5f), size.y * 0.5f, 0)),
                         i % 2);
            if (ComfortSettings::colourBlindSafe()) {
                // Not by colour alone: black and white stripes under a row of white saw teeth.
                Draw(obstacle, mesh.Build("Deadly"), Materials({"Deadly Safe", "Deadly Safe Stripe"}));
                // Each tooth is a square bar turned by 45 degrees and centred on the top edge: its
                // lower half is sunk in the block and about 0.18 sticks out.
                MeshAssembler teeth(1);
                for (int i = 0; i < stripes; ++i)
                    teeth.Add(
                        *engine::MeshBuilder::Box(Vector3(0.26f, 0.26f, size.z * 0.9f)),
                        Matrix4x4::TRS(Vector3(-size.x * 0.5f + size.x / stripes * (i + 0.5f), size.y, 0),
                                       Quaternion::Euler(0, 0, 45), Vector3::one()),
                        0);
                // Child expects a world pose, so the obstacle's own is passed on to keep the teeth
                // in line with it.
                Transform* o = obstacle->transform();
                Draw(Child("Teeth", o, o->position(), o->rotation()), teeth.Build("Deadly Teeth"),
                     Materials({"Deadly Safe Stripe"}));
            } else {
                Draw(obstacle, mesh.Build("Deadly"), Materials({"Deadly", "Deadly Stripe"}));
            }
        } else {
            // The capsule stands upright, and the turn below lays it across the slide. Its
            // thickness is size.y all round, so the z scale brings the depth to size.z: by default
            // 0.9 * (1.0 / 0.9) = 1. The obstacle's box does the colliding, not this body.
            auto mesh = engine::MeshBuilder::Capsule(size.y * 0.5f, size.x, 12);
            GameObject* body = Child("Body", obstacle->transform());
            body->transform()->set_localPosition(Vector3(0, size.y * 0.5f, 0));
            body->transform()->set_localRotation(Quaternion::Euler(0, 0, 90));
            body->transform()->set_localScale(Vector3(1, 1, size.z / size.y));
            Draw(body, mesh, Materials({"Bouncer"}));
            if (ComfortSettings::colourBlindSafe()) {
                // Rubber rings round the bumper: a pattern that no deadly block has.
                MeshAssembler rings(1);
                // Along the capsule's own y, which the body's turn has made the width. For a width
                // of 1.6 the rings sit at -0.48, 0 and 0.48, and they are 0.04 wider in radius so
                // that they stand out.
                for (float along : {-0.3f, 0.0f, 0.3f})
                    rings.Add(*engine::MeshBuilder::Cylinder(size.y * 0.5f + 0.04f, 0.12f, 16),
                              Matrix4x4::Translate(Vector3(0, along * size.x, 0)), 0);
                GameObject* ringsGo = Child("Rings", body->transform());
                ringsGo->transform()->set_localPosition(Vector3());
                ringsGo->transform()->set_localRotation(Quaternion::identity());
                Draw(ringsGo, rings.Build("Bouncer Rings"), Materials({"Bouncer Ring"}));
            }
        }
    }

    void BuoyAt(Transform* parent, Vector3 at) {
        GameObject* buoy = Child("Buoy", parent, at + Vector3(0, 0.2f, 0));
        MeshAssembler mesh(2);
        mesh.Add(*engine::MeshBuilder::Sphere(0.45f, 14, 10), Matrix4x4::identity(), 0);
        // The white band is slightly wider than the sphere, or it would be hidden inside it.
        mesh.Add(*engine::MeshBuilder::Cylinder(0.47f, 0.25f, 14), Matrix4x4::identity(), 1);
        Draw(buoy, mesh.Build("Buoy"), Materials({"Buoy Red", "Buoy White"}));
        auto* rb = buoy->AddComponent<engine::Rigidbody>();
        // Being kinematic, the buoy isn't moved by contacts. With its solid sphere disabled as
        // well, only the wider trigger of radius 0.9 responds at first; Buoy gets the body and the
        // solid collider.
        rb->set_isKinematic(true);
        rb->set_useGravity(false);
        rb->set_drag(2);
        auto* solid = buoy->AddComponent<engine::SphereCollider>();
        solid->set_radius(0.45f);
        solid->set_enabled(false);
        auto* sense = buoy->AddComponent<engine::SphereCollider>();
        sense->set_radius(0.9f);
        sense->set_isTrigger(true);
        auto* component = buoy->AddComponent<Buoy>();
        component->rg = rb;
        component->coll = solid;
    }

    // A swell across the slide that rises out of the water as the player comes near.
    void WaveAt(Transform* parent, float at) {
        TrackFrame f = level_.path.Sample(at);
        GameObject* wave = Child("Wave", parent, f.position, f.rotation);
        // The swell stops a little short of the slide's edges and reaches depth to either side of
        // its centre, 6 in all.
        const float radius = f.width * 0.5f, r = radius * 0.95f, height = 1.4f, depth = 3.0f;
        const int across = 14, along = 8;
        auto mesh = engine::Mesh::Create("Wave");
        std::vector<Vector3> vertices, rise;
        std::vector<engine::Vector2> uv;
        std::vector<int> triangles;
        for (int j = 0; j <= along; ++j)
            for (int i = 0; i <= across; ++i) {
                float u = static_cast<float>(i) / across, v = static_cast<float>(j) / along;
                float x = -r + 2 * r * u, z = -depth + 2 * depth * v;
                // Follows the water's curve, raised by 0.04 so that the two surfaces don't flicker
                // through each other while the swell is flat.
                float y = WaterChannel::SurfaceHeight(radius, LevelBuilder::kWaterArc, x) + 0.04f;
                vertices.push_back(Vector3(x, y, z));
                // The rise is zero at the front and back edges, where the swell meets the water,
                // and greatest halfway along. Across the slide it falls from 1.4 in the middle to
                // 0.84 at the sides.
                rise.push_back(Vector3(
                    0, height * std::sin(Mathf::PI * v) * (0.6f + 0.4f * std::sin(Mathf::PI * u)), 0));
                uv.push_back(engine::Vector2(u, v));
            }
        for (int j = 0; j < along; ++j)
            for (int i = 0; i < across; ++i) {
                // The grid has 15 vertices in a row. For i = 2 and j = 1 the cell's corners are
                // 17, 18, 32 and 33, which gives the triangles 17, 32, 18 and 18, 32, 33.
                int a = j * (across + 1) + i, b = a + 1, c = a + across + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        mesh->set_vertices(vertices);
        mesh->set_uv(uv);
        mesh->set_triangles(triangles);
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        // Flat and Crest change nothing; only Rise moves vertices. The shapes are numbered in the
        // order they are added, so Rise has index 2.
        std::vector<Vector3> none(vertices.size());
        mesh->AddBlendShapeFrame("Flat", 100, none);
        mesh->AddBlendShapeFrame("Crest", 100, none);
        mesh->AddBlendShapeFrame("Rise", 100, rise);

        GameObject* body = Child("Body", wave->transform());
        body->transform()->SetLocalPositionAndRotation(Vector3(), Quaternion::identity());
        auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
        skin->set_sharedMesh(mesh);
        skin->set_sharedMaterial(RaceMaterials::Get("Slide Water"));

        // Its solid surface is the risen swell.
        std::vector<Vector3> risen(vertices.size());
        // Vertex plus offset is the mesh with Rise at full weight, so the collider matches the
        // drawn swell only once it is fully up.
        for (size_t k = 0; k < vertices.size(); ++k)
            risen[k] = vertices[k] + rise[k];
        GameObject* surface = Child("Surface", wave->transform());
        surface->transform()->SetLocalPositionAndRotation(Vector3(), Quaternion::identity());
        surface->set_layer(RaceLayers::Water());
        auto* collider = surface->AddComponent<engine::MeshCollider>();
        collider->SetMesh(risen, triangles);
        // Off at first, so boats pass over the flat swell on the ordinary water.
        collider->set_enabled(false);

        GameObject* lip = Child("Boost", wave->transform());
        // The trigger is centred on the crest, from 0.65 to 2.15 above the slide, and stays
        // inactive along with the solid surface; Wave holds references to both.
        lip->transform()->SetLocalPositionAndRotation(Vector3(0, height, 0), Quaternion::identity());
        Box(lip, Vector3(2 * r, 1.5f, 1.5f), {}, true);
        auto* boost = lip->AddComponent<SpeedBoost>();
        lip->SetActive(false);

        auto* component = wave->AddComponent<Wave>();
        component->mesh = skin;
        component->waveCollider = collider;
        component->boost = boost;
    }

    // A ring, a shaft and a tooth make up the key. Its trigger is a 1.6 cube, far larger than the
    // model, so a boat needn't hit it exactly.
    void KeyAt(Transform* parent, Vector3 at) {
        GameObject* key = Child("Key", parent, at);
        MeshAssembler mesh(1);
        mesh.Add(*engine::MeshBuilder::Cylinder(0.22f, 0.08f, 14),
                 Matrix4x4::TRS(Vector3(0, 0.25f, 0), Quaternion::Euler(90, 0, 0), Vector3::one()));
        mesh.Add(*engine::MeshBuilder::Box(Vector3(0.08f, 0.45f, 0.08f)),
                 Matrix4x4::Translate(Vector3(0, -0.1f, 0)));
        mesh.Add(*engine::MeshBuilder::Box(Vector3(0.16f, 0.07f, 0.08f)),
                 Matrix4x4::Translate(Vector3(0.08f, -0.25f, 0)));
        Draw(key, mesh.Build("Key"), Materials({"Key Gold"}));
        Box(key, Vector3(1.6f, 1.6f, 1.6f), {}, true);
        GameObject* glow = Child("Glow", key->transform());
        glow->transform()->set_localPosition(Vector3());
        auto* halo = glow->AddComponent<engine::ParticleSystem>();
        halo->set_sharedMaterial(RaceMaterials::Get("Foam"));
        halo->main.startColor = engine::ParticleSystem::MinMaxGradient(Color(1, 0.85f, 0.3f, 0.6f));
        halo->main.startSize = 1.2f;
        // Without speed the particles stay where they appear; at three a second with a life of one
        // second, about three glow at a time.
        halo->main.startSpeed = 0;
        halo->main.startLifetime = 1;
        halo->emission.rateOverTime = 3;
        GameObject* pickup = Child("Pickup", key->transform());
        pickup->transform()->set_localPosition(Vector3());
        auto* burst = pickup->AddComponent<engine::ParticleSystem>();
        burst->set_sharedMaterial(RaceMaterials::Get("Foam"));
        // The burst must not go off when the level wakes. Once played, it emits its 25 particles
        // together and doesn't repeat.
        burst->main.playOnAwake = false;
        burst->main.loop = false;
        burst->main.startColor = engine::ParticleSystem::MinMaxGradient(Color(1, 0.85f, 0.3f, 1));
        burst->emission.rateOverTime = 0;
        burst->emission.SetBursts({{0, 25}});
        auto* component = key->AddComponent<Key>();
        component->keySfx = glow->transform();
        component->pickupSfx = burst;
    }

    const LevelData& level_;
    Transform* root_;
    float seaY_ = 0;
    LinearTraceEditor* trace_ = nullptr;
    // Empty until BuildSlideTile first needs it.
    std::vector<Span> spans_;
};

}  // namespace

engine::GameObject* LevelBuilder::Build(const LevelData& level, const Dressing& dressing) {
    // Layers and materials come first, because the steps below look both up by name or function as
    // they create objects.
    RaceLayers::Setup();
    RaceMaterials::Register();
    size_t slash = level.name.find_last_of('/');
    GameObject* root =
        GameObject::Create(slash == std::string::npos ? level.name : level.name.substr(slash + 1));
    // Built inactive: every component wakes with its references in place.
    root->SetActive(false);
    root->AddComponent<HC::Core::Stage>();
    Course course(level, root);
    // The level's spawn groups, at their world points: near ones appear as the person's boat comes by.
    auto* spawns = root->AddComponent<HC::Core::DynamicObjectsEditor>();
    // Points are turned into world positions here, so the spawner doesn't need the level's path.
    for (const LevelSpawnGroup& g : level.spawnGroups) {
        HC::Core::DynamicObjectsEditor::DynamicObjectGroup group;
        group.spawnTemplate = g.spawnTemplate;
        group.dynamicLoadDistance = g.distance;
        for (const LevelPlacement& p : g.points)
            group.dynamicPoints.push_back({level.PointOf(p), false});
        spawns->groups.push_back(std::move(group));
    }
    course.BuildTiles();
    course.BuildLeadIn();
    course.BuildSea();
    course.BuildSupports();
    course.BuildObjects();
    course.BuildFinish();
    course.BuildRacers(dressing);
    WaterLook::Attach(root, level.water);
    root->AddComponent<RaceSounds>();
    root->SetActive(true);
    return root;
}

engine::GameObject* LevelBuilder::Build(const engine::DataReader& data, const std::string& name,
                                        const Dressing& dressing) {
    // A level that can't be read returns null before any object is created.
    std::optional<LevelData> level = LevelData::Read(data, name);
    return level ? Build(*level, dressing) : nullptr;
}

void LevelBuilder::Register(Dressing dressing) {
    // Makes the "Boat" kind known along with "Level". The dressing is moved into the builder, so
    // it stays available for each level built later.
    BoatBuilder::Register();
    engine::Resources::RegisterBuilder(
        "Level", [dressing = std::move(dressing)](const engine::DataReader& data, const std::string& name) {
            return Build(data, name, dressing);
        });
}
