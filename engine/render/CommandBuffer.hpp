#pragma once
// A recorded list of drawing commands, run with Graphics::ExecuteCommandBuffer: drawing a renderer's
// sub-mesh or a mesh with a chosen material, view and projection into a render texture (texture-space
// painting, captures). The view matrix is OpenGL-style (camera space looks down -z), as
// Camera::worldToCameraMatrix gives it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class Renderer;
class RenderTexture;

class CommandBuffer {
public:
    std::string name;

    // nullptr: the screen.
    void SetRenderTarget(std::shared_ptr<RenderTexture> rt);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor, float depth = 1.0f);
    void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);
    // In pixels of the current target; may reach outside it.
    void SetViewport(Rect pixelRect);
    // Draws sub-mesh `subMesh` of the renderer's mesh at its transform (skinned renderers in their
    // current pose) with `material` (nullptr: the renderer's own material for that sub-mesh).
    void DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int subMesh = 0);
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                  int subMesh = 0, const MaterialPropertyBlock* properties = nullptr);
    void Clear() { commands_.clear(); }
    int sizeInCommands() const { return static_cast<int>(commands_.size()); }

    struct Command {
        enum class Type { SetTarget, ClearTarget, SetViewProj, SetViewport, DrawRenderer, DrawMesh };
        Type type = Type::SetTarget;
        std::shared_ptr<RenderTexture> target;
        bool clearDepth = false, clearColor = false;
        Color color;
        float depth = 1.0f;
        Matrix4x4 view, projection, matrix;
        Rect viewport;
        Ref<Renderer> renderer;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        int subMesh = 0;
        std::optional<MaterialPropertyBlock> block;
    };
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
};

}  // namespace engine
