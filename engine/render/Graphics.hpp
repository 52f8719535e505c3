#pragma once
// The frame's drawing and immediate drawing. Once a GraphicsContext exists, the Render phase of every
// frame draws the enabled cameras by depth, then the overlay passes (the canvas) on the screen. Without
// a context (headless) nothing here touches the GPU: draws are skipped and reads return false.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"

namespace engine {

class CommandBuffer;
class Material;
class MaterialPropertyBlock;
class Mesh;
class RenderTexture;
class Camera;

class Graphics {
public:
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int materialChanges = 0;  // batches: runs of draws sharing one material
        int programChanges = 0;
        int triangles = 0;
        int visibleRenderers = 0;
        int culledRenderers = 0;
        double cpuMilliseconds = 0;  // time spent in the last RenderFrame (submission, not GPU time)
    };

    // Benchmarks: when set, a frame does all its work except the GPU draw calls themselves, which times
    // the engine's own share of a frame apart from the driver's (large on a software rasterizer).
    static inline bool skipDrawCalls = false;

    static bool isAvailable();
    // The frame's drawing (the Render phase calls this): cameras by depth, then overlay passes.
    static void RenderFrame();
    static const FrameStats& stats();

    // Drawn after every camera, on the screen, in ascending order (then insertion order); the canvas
    // registers itself here. A pass starts with depth cleared, the full-screen viewport and a pixel
    // projection (view identity, orthographic 0..width x 0..height, (0, 0) bottom-left, z in -1000..1000),
    // ready for Graphics::DrawMeshNow with "UI/Default". A pass added by a pass first runs next frame; a
    // removed one stops at once. Returns an id for RemoveOverlayPass.
    static int AddOverlayPass(std::function<void()> pass, int order = 0);
    static void RemoveOverlayPass(int id);

    static void ExecuteCommandBuffer(const CommandBuffer& buffer);

    // Immediate drawing for overlay passes and tools: set a target, view and projection, then draw.
    static void SetRenderTarget(RenderTexture* rt);
    static void SetViewport(Rect pixelRect);
    // Limits drawing to a pixel rectangle of the target (UI masks); nullopt lifts it.
    static void SetScissor(std::optional<Rect> pixelRect);
    static void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);
    static void ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);
    static void DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix, Material& material, int subMesh = 0,
                            const MaterialPropertyBlock* properties = nullptr);
    // Blocks until the GPU is done (benchmarks, captures).
    static void Finish();
    // Fences the frame just drawn and starts it rasterising; the next frame waits for the fence before it
    // draws (done after every frame on offscreen surfaces).
    static void FenceFrame();

    // The screen's pixels after the last frame (bottom row first). False without a context.
    static bool ReadScreenPixels(std::vector<Color32>& out, int& width, int& height);
    static bool SaveScreenshot(const std::string& pngPath);
    // Once, at the next frame: the cameras' picture on the screen (before the overlay passes, so without
    // the canvas), shrunk by `divisor` on each side on the GPU, read back (bottom row first) and handed to
    // `done` during that frame's Render phase. False (and `done` never called) without a context.
    using CaptureCallback = std::function<void(std::vector<Color32>& pixels, int width, int height)>;
    static bool RequestCameraCapture(int divisor, CaptureCallback done);

    // Renderer side.
    static void RenderCamera(Camera& camera);
    static void OnContextCreated();
    static void OnContextDestroyed();
};

}  // namespace engine
