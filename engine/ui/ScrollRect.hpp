#pragma once
// A viewport the finger drags content through. Dragging moves content.anchoredPosition with the
// pointer; on release the content keeps its velocity (inertia, slowed by decelerationRate per second)
// and springs back inside the bounds (Elastic) or stops at them (Clamped). Begin, drag and end of a
// drag are announced as events, whether or not the content may move (horizontal/vertical off).
#include "engine/core/Behaviour.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/UIEvent.hpp"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    // The visible window; this object's rectangle when not set.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the content takes to spring back (Elastic).
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the velocity left after one second.
    float decelerationRate = 0.135f;
    // Canvas units per second, from the drag (and after release while gliding).
    Vector2 velocity;

    UIEvent<Vector2> onValueChanged;  // normalized position whenever the content moved
    UIEvent<PointerEventData&> onBeginDrag;
    UIEvent<PointerEventData&> onDrag;
    UIEvent<PointerEventData&> onEndDrag;

    // 0 shows the content's left (bottom) end, 1 its right (top) end.
    Vector2 normalizedPosition();
    void set_normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    bool isDragging() const { return dragging_; }
    void StopMovement() { velocity = Vector2::zero(); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* viewRect() const;
    void UpdateBounds();
    Bounds GetContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalizedPosition(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
    Vector2 pointerStartLocalCursor_, contentStartPosition_, prevPosition_;
    bool dragging_ = false;
    bool hasPrev_ = false;
};

}  // namespace engine::ui
