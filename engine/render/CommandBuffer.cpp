/*
 * Records drawing work as a list of Command values without touching the GPU. Each method fills the
 * fields its command type needs, leaves the rest at their defaults and appends the result, so the
 * list replays in call order. Graphics::ExecuteCommandBuffer reads it through commands(), and a
 * buffer can be run again until Clear() empties it.
 */
#include "engine/render/CommandBuffer.hpp"

#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

void CommandBuffer::SetRenderTarget(std::shared_ptr<RenderTexture> rt) {
    Command c;
    c.type = Command::Type::SetTarget;
    c.target = std::move(rt);
    commands_.push_back(std::move(c));
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor, float depth) {
    Command c;
    c.type = Command::Type::ClearTarget;
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    c.color = backgroundColor;
    c.depth = depth;
    commands_.push_back(std::move(c));
}

void CommandBuffer::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
    Command c;
    c.type = Command::Type::SetViewProj;
    c.view = view;
    c.projection = projection;
    commands_.push_back(std::move(c));
}

void CommandBuffer::SetViewport(Rect pixelRect) {
    Command c;
    c.type = Command::Type::SetViewport;
    c.viewport = pixelRect;
    commands_.push_back(std::move(c));
}

void CommandBuffer::DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int subMesh) {
    Command c;
    c.type = Command::Type::DrawRenderer;
    // Replay asks this reference for the renderer and skips the draw when it yields null.
    c.renderer = renderer;
    c.material = std::move(material);
    c.subMesh = subMesh;
    commands_.push_back(std::move(c));
}

void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                             std::shared_ptr<Material> material, int subMesh,
                             const MaterialPropertyBlock* properties) {
    Command c;
    c.type = Command::Type::DrawMesh;
    c.mesh = std::move(mesh);
    c.matrix = matrix;
    c.material = std::move(material);
    c.subMesh = subMesh;
    // The block is copied at record time, so later edits to the caller's block do not reach this
    // draw, and a null pointer leaves the optional empty.
    if (properties) c.block = *properties;
    commands_.push_back(std::move(c));
}

}  // namespace engine
