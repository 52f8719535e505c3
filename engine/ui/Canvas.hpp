#pragma once
// The root of an interface. A screen-space overlay canvas covers the screen and is drawn after the 3D
// cameras; its rectangle is the screen divided by the scale factor (see CanvasScaler), and its world
// space is screen pixels (bottom-left origin). A camera canvas sits planeDistance in front of its camera;
// a world-space canvas is a rectangle in the scene (name plates), optionally turned to face the camera.
// A new canvas starts as an overlay and takes the screen's rectangle at once; a world canvas chooses its
// mode first, then sets its size, scale and position.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {
class Camera;
}

namespace engine::ui {

class Graphic;
class RectTransform;

// Scales an overlay or camera canvas with the screen: the canvas keeps the reference resolution's
// units, blended between matching the width (0) and the height (1) on a logarithmic scale.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    // Used by ConstantPixelSize.
    float scaleFactor = 1.0f;
    // World-space canvases: glyph pixels per canvas unit (texts stay sharp when the canvas is small).
    float dynamicPixelsPerUnit = 1.0f;

    // Canvas units to pixels for a screen of this size.
    float ScaleFor(Vector2 screenSize) const;
    void OnEnable() override;
};

// Clips the graphics below to this rectangle (scroll view viewports).
class RectMask2D : public Behaviour {};

class Canvas : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Camera canvases: the camera in front of which the canvas sits (overlay when null).
    // World canvases: the camera that events and faceCamera use (the main camera when null).
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    // Root canvases draw by ascending order (higher on top) and receive the pointer first when higher.
    int sortingOrder = 0;
    // World canvases: turn to face the camera every frame, upright (name plates).
    bool faceCamera = false;

    RectTransform* rectTransform() const;
    // Pixels per canvas unit (overlay and camera canvases); the glyph density for world canvases.
    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera that sees this canvas; nullptr for an overlay canvas.
    Camera* eventCamera() const;

    // Lays out every canvas now (rectangles follow the screen, layout groups run).
    static void ForceUpdateCanvases();
    // Enabled root canvases in drawing order (sorting order, then creation order).
    static std::vector<Canvas*> RootCanvases();

    // What the last update found to draw, in order: the graphic, its groups' alpha and touch
    // blocking, and the clip rectangle (canvas-local) of the masks above it.
    struct Item {
        Graphic* graphic = nullptr;
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
    };
    const std::vector<Item>& items() const { return items_; }

    // Canvas-local space (this canvas's rectangle) to world space and back.
    Matrix4x4 canvasToWorld() const;
    Matrix4x4 worldToCanvas() const;

    // Drives the root rectangle, relayouts and collects the items. `advance` also steps the colour
    // cross-fades (once a frame, at drawing).
    void UpdateCanvas(bool advance);

    // A graphic being destroyed leaves every canvas's items (they hold it by pointer until the
    // canvas's next update, which marks the graphics it no longer draws).
    static void ForgetGraphic(const Graphic* g);

    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct GroupState {
        float alpha = 1.0f;
        bool blocks = true;
        bool clipped = false;
        Rect clip;
    };
    void DriveRootRect();
    // Camera canvases: placed to fill the camera's view; false when there is no camera.
    bool PlaceInFrontOfCamera();
    void FaceCamera();
    void Collect(Transform* t, GroupState state);
    // Collect, putting the shown rectangles in step on the way and noting any layout controller.
    void SyncAndCollect(RectTransform* rt, const Rect& parentRect, GroupState state, bool& layout);
    // One object's share of Collect: its groups and masks into `state`, its graphics into the items.
    void CollectHere(Transform* t, uint32_t parts, GroupState& state);

    float scaleFactor_ = 1.0f;
    std::vector<Item> items_;
    uint64_t order_ = 0;
};

}  // namespace engine::ui
