/*
 * Moves the content by its anchored position, comparing its bounds with the viewport's in the
 * viewport's local space. UpdateBounds refreshes both boxes, and CalculateOffset tells how far the
 * content must shift to cover the view again, so bounds have to be current before an offset is
 * asked for. Drag handlers place the content straight from the pointer, while LateUpdate measures
 * the drag's velocity, later glides or springs with it, and announces changes against the previous
 * frame's snapshot.
 */
#include "engine/ui/ScrollRect.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"

namespace engine::ui {

namespace {
// Exact equality, so any change in either box makes LateUpdate announce a new value.
bool SameBounds(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}

// The smoothing the elastic spring-back uses (critically damped, as a spring that never overshoots).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when elasticity is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Having passed the target, snap onto it, which also makes the velocity zero. dt must be above
    // zero here; LateUpdate checks that before calling.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Bounds ScrollRect::GetContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Matrix4x4 toView = v->worldToLocalMatrix();
    Vector3 p0 = toView.MultiplyPoint3x4(corners[0]);
    // Starts as a point at the first corner, so the box holds nothing but the corners. Taking all
    // four keeps it right when the content is rotated relative to the view.
    Bounds b(p0, Vector3::zero());
    for (int i = 1; i < 4; ++i)
        b.Encapsulate(toView.MultiplyPoint3x4(corners[i]));
    return b;
}

void ScrollRect::UpdateBounds() {
    RectTransform* v = viewRect();
    if (!v) return;
    Rect r = v->rect();
    viewBounds_ = Bounds(Vector3(r.center().x, r.center().y, 0), Vector3(r.width, r.height, 0));
    contentBounds_ = GetContentBounds();
    RectTransform* c = content.get();
    if (!c) return;
    // Content smaller than the view behaves as if it were the view's size, placed by its pivot.
    Vector3 size = contentBounds_.size(), pos = contentBounds_.center;
    Vector2 pivot = c->pivot();
    // Padding keeps the content's pivot side in place. Content 60 wide in a view of 100 with pivot
    // 0 has an excess of 40: the center moves right by 20 and the width becomes 100, leaving the
    // left edge where it was.
    Vector3 excess = viewBounds_.size() - size;
    if (excess.x > 0) {
        pos.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0) {
        pos.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.size().y;
    }
    contentBounds_ = Bounds(pos, size);
}

// Answers the correction needed after moving the content by delta, zero when it still covers the
// view. If the view starts at 0 and the content's left edge would be at 5, the result is -5. Gaps
// within 0.001 are ignored so rounding does not start a spring. UpdateBounds pads small content to
// the view's size, so apart from rounding a gap opens at one end of an axis at a time.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector3 mn = contentBounds_.min(), mx = contentBounds_.max();
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = viewBounds_.max().x - mx.x;
        float minOffset = viewBounds_.min().x - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = viewBounds_.max().y - mx.y;
        float minOffset = viewBounds_.min().y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Resistance grows with the pull and the result stays below viewSize: over 100 in a view of 100
// gives (1 - 1 / 1.55) * 100, about 35. The sign follows over.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(over);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // A locked axis keeps its current value, whatever the drag or glide asked for.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (!(p == cur)) {
        c->set_anchoredPosition(p);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Pressing stops a glide at once, even if no drag follows.
    velocity = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    // Layout is brought up to date first, because the start cursor and start position recorded
    // below are what the whole drag is measured from.
    Canvas::ForceUpdateCanvases();
    UpdateBounds();
    // From where the finger went down, so the content stays under it once the drag threshold is passed.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.pressPosition, e.pressEventCamera,
                                                             pointerStartLocalCursor_);
    if (RectTransform* c = content.get()) contentStartPosition_ = c->anchoredPosition();
    dragging_ = true;
    onBeginDrag.Invoke(e);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera,
                                                                 local) &&
        content) {
        UpdateBounds();
        // Measured from the drag's start instead of adding up steps, so errors do not pile up and
        // the content meets the finger again after an overshoot.
        Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
        // The bounds already include the current position, so the remaining move is passed as the
        // delta.
        Vector2 offset = CalculateOffset(position - content->anchoredPosition());
        position += offset;
        if (movementType == MovementType::Elastic) {
            // The offset has just pulled the content back to the edge; this lets part of the
            // overshoot through again. Dragged 100 past the edge of a 100-unit view, the offset is
            // -100 and the content ends about 35 past it.
            if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
        }
        SetContentAnchoredPosition(position);
    }
    onDrag.Invoke(e);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // The velocity is left as it is, for LateUpdate to glide with.
    dragging_ = false;
    onEndDrag.Invoke(e);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = Vector2::zero();
    // Without a snapshot, the first LateUpdate after enabling records one silently instead of
    // announcing a change.
    hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (dt > 0) {
        if (!dragging_ && (!(offset == Vector2::zero()) || !(velocity == Vector2::zero()))) {
            Vector2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                // An axis outside its bounds springs back, with or without inertia; the other axis
                // may glide in the same frame.
                if (movementType == MovementType::Elastic && offset[axis] != 0) {
                    float speed = velocity[axis];
                    position[axis] =
                        SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                   speed, elasticity, dt);
                    // Slow speeds are cut to zero so the motion ends instead of creeping on
                    // forever.
                    if (std::fabs(speed) < 1) speed = 0;
                    velocity[axis] = speed;
                } else if (inertia) {
                    // The power makes the decay independent of frame rate: at 0.135, two
                    // half-second steps take 1000 to about 367 and then 135, the same as a single
                    // one-second step.
                    velocity[axis] *= std::pow(decelerationRate, dt);
                    if (std::fabs(velocity[axis]) < 1) velocity[axis] = 0;
                    position[axis] += velocity[axis] * dt;
                } else {
                    velocity[axis] = 0;
                }
            }
            if (movementType == MovementType::Clamped) {
                Vector2 o = CalculateOffset(position - c->anchoredPosition());
                position += o;
            }
            SetContentAnchoredPosition(position);
        }
        // Blends toward the speed since the last frame, with weight 0.2 at dt 0.02. Jitter is
        // smoothed, and holding the finger still drains the velocity before release.
        if (dragging_ && inertia && hasPrev_) {
            Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
            velocity = Vector2::Lerp(velocity, newVelocity, dt * 10);
        }
    }
    bool changed = !hasPrev_ || !SameBounds(viewBounds_, prevViewBounds_) ||
                   !SameBounds(contentBounds_, prevContentBounds_) ||
                   !(c->anchoredPosition() == prevPosition_);
    if (changed) {
        if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
        // Stored after the listeners have run, so a move they make through set_normalizedPosition
        // is already part of the snapshot.
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = c->anchoredPosition();
        hasPrev_ = true;
    }
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
    // Content that fits has no hidden length to divide by, so the answer is one end or the other.
    if (cs <= vs || Mathf::Approximately(cs, vs))
        return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
    // With the view at 0 to 100 and content 300 wide starting at -50, this is 50 / 200 = 0.25.
    return (viewBounds_.min().x - contentBounds_.min().x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
    if (cs <= vs || Mathf::Approximately(cs, vs))
        return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
    return (viewBounds_.min().y - contentBounds_.min().y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition() {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::set_normalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// The inverse of the getters: value 0.25 with 200 units hidden and the view starting at 0 wants
// the content's edge at -50, and the anchored position shifts by the difference from where that
// edge is now. The value is not clamped, and the horizontal and vertical switches are not
// consulted.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    Canvas::ForceUpdateCanvases();
    UpdateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    float contentMin = viewBounds_.min()[axis] - value * hidden;
    Vector2 ap = c->anchoredPosition();
    float target = ap[axis] + contentMin - contentBounds_.min()[axis];
    // A move of 0.01 or less is skipped, and then the velocity is kept too.
    if (std::fabs(ap[axis] - target) > 0.01f) {
        ap[axis] = target;
        c->set_anchoredPosition(ap);
        velocity[axis] = 0;
        UpdateBounds();
    }
}

}  // namespace engine::ui
