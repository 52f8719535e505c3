#pragma once
// The track description on a level's root: a run of equal tiles along +z from the origin, each with
// the slide piece in the middle and optional background scenery on both sides, which can start hidden
// and appear as the player comes near. Also lists the side walls that a ramp flight passes through.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "game/levels/TrackPath.hpp"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class LinearTraceEditor : public engine::Behaviour {
public:
    // One entry per tile of the track; only their number matters while the game runs.
    struct TraceChunksData {};

    struct TileChunk {
        int chunkID = 0;
        engine::Ref<engine::GameObject> centerTile;
        engine::Ref<engine::GameObject> leftBackgroundTile;   // may be absent
        engine::Ref<engine::GameObject> rightBackgroundTile;  // may be absent

        bool ChunkLoaded() const { return chunkLoaded_; }
        // Shows or hides whichever background tiles exist, and keeps the value.
        void set_ChunkLoaded(bool value);

    private:
        bool chunkLoaded_ = true;
    };

    float TileLenght = 100;
    float TrackTileWidght = 0;
    bool loadTilesAtRuntime = false;
    float loadRange = 0;
    std::vector<engine::Ref<engine::Collider>> colliders;
    std::vector<TraceChunksData> traceData;
    // The course's riding line, for racers that steer relative to the slide; null for a level
    // built without one.
    std::shared_ptr<const TrackPath> path;

    float trackLenght() const { return TileLenght * static_cast<float>(traceData.size()); }
    // Loads (never unloads) the background of every tile whose anchor (0, 0, i * TileLenght + 1) lies
    // closer than loadRange to point.
    void UpdateAnchorForTilesLoad(engine::Vector3 point);

    // The chunks as laid out by the level builder, one per tile.
    const std::vector<TileChunk>& createdChunks() const { return createdChunks_; }
    void SetCreatedChunks(std::vector<TileChunk> chunks) { createdChunks_ = std::move(chunks); }

    // Hides every background tile when they are to be loaded at run time.
    void Start() override;

private:
    std::vector<TileChunk> createdChunks_;
};
