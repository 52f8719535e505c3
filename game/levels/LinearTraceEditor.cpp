/*
 * Hides the background tiles at start and reveals them chunk by chunk as a given point comes
 * within range; the loaded flag keeps a revealed chunk from being handled again.
 */
#include "game/levels/LinearTraceEditor.hpp"

#include "engine/core/GameObject.hpp"

using engine::Vector3;

void LinearTraceEditor::TileChunk::set_ChunkLoaded(bool value) {
    if (leftBackgroundTile) leftBackgroundTile->SetActive(value);
    if (rightBackgroundTile) rightBackgroundTile->SetActive(value);
    chunkLoaded_ = value;
}

void LinearTraceEditor::Start() {
    // With run-time loading off, the chunks keep their initial true flag, so
    // UpdateAnchorForTilesLoad skips them.
    if (!loadTilesAtRuntime || createdChunks_.empty()) return;
    for (TileChunk& chunk : createdChunks_)
        chunk.set_ChunkLoaded(false);
}

void LinearTraceEditor::UpdateAnchorForTilesLoad(Vector3 point) {
    for (size_t i = 0; i < createdChunks_.size(); ++i) {
        TileChunk& chunk = createdChunks_[i];
        if (chunk.ChunkLoaded()) continue;
        Vector3 anchor(0, 0, static_cast<float>(i) * TileLenght + 1.0f);
        if (Vector3::Distance(anchor, point) < loadRange) chunk.set_ChunkLoaded(true);
    }
}
