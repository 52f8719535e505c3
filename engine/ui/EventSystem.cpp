/*
 * Turns the frame's pointer samples into interface events. Process refreshes the root canvases,
 * then hit-tests each sample with RaycastCanvases and takes the first hit as the target. It passes
 * that target through press, release, enter/exit and drag, in that order. What must survive
 * between frames sits in one PointerEventData per pointer id: the pressed object, the drag target
 * and the hovered chain. A touch loses its entry on release, while the mouse keeps its own.
 * Handlers may destroy objects, so targets are held as weak references and read again after
 * callbacks. ScriptedPointer replaces the sample source and leaves the rest of the path unchanged.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/UISystem.hpp"

namespace engine::ui {

namespace detail {
// Process falls back to this when no pointer source is set.
void DefaultPointerSource(std::vector<PointerSample>& out);
}

// The function-local static is built on the first call, so callers do not depend on the
// initialisation order of other globals.
EventSystem* EventSystem::current() {
    static EventSystem system;
    return &system;
}

// Drops the state silently: no up, exit, end-drag or deselect event goes out.
void EventSystem::Reset() {
    pointers_.clear();
    selected_ = nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.get() == go) return;
    GameObject* old = selected_.get();
    // Stored before the callbacks, so an OnDeselect handler that asks for the current selection
    // already sees the new object.
    selected_ = go;
    if (old)
        for (const auto& c : old->components())
            if (auto* h = dynamic_cast<IDeselectHandler*>(c.get())) h->OnDeselect();
    if (go)
        for (const auto& c : go->components())
            if (auto* h = dynamic_cast<ISelectHandler*>(c.get())) h->OnSelect();
}

namespace {

// Where `hit` (a world point on the rectangle's plane) lies in the rectangle's own x and y. A rectangle
// scaled to nothing along x or y covers no area and is hit by nothing: the inverse of its matrix would
// come back as zero and put every point at its origin, inside it. Only x and y are solved for, so a
// flat z scale of 0 does not matter.
bool PlaneLocal(const RectTransform& rt, Vector3 hit, Vector2& local) {
    const Matrix4x4& m = rt.localToWorldMatrix();
    const Vector3 ex(m.m[0], m.m[1], m.m[2]);
    const Vector3 ey(m.m[4], m.m[5], m.m[6]);
    const Vector3 d = hit - m.GetPosition();
    const float xx = Vector3::Dot(ex, ex), xy = Vector3::Dot(ex, ey), yy = Vector3::Dot(ey, ey);
    // det / (xx * yy) is the squared sine of the angle between the axes. Comparing against that
    // product keeps the test independent of size, so a tiny but well-formed rectangle still
    // passes.
    const float det = xx * yy - xy * xy;
    // Also false for NaN.
    if (!(det > 1e-12f * xx * yy)) return false;
    const float bx = Vector3::Dot(d, ex), by = Vector3::Dot(d, ey);
    local = {(bx * yy - by * xy) / det, (by * xx - bx * xy) / det};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

}  // namespace

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    RaycastCanvases(Canvas::RootCanvases(), data, results);
}

// Tests canvases from front to back and appends each one's hits in turn, so the order of results
// comes from canvas order and then item order. Distance and depth are recorded but do not reorder
// anything.
void EventSystem::RaycastCanvases(std::vector<Canvas*> canvases, const PointerEventData& data,
                                  std::vector<RaycastResult>& results) const {
    results.clear();
    // Overlay canvases lie over everything the cameras draw; within a kind, higher sorting first. A
    // stable insertion sort: a handful of canvases, and no buffer to allocate on every pointer move.
    struct Entry {
        Canvas* canvas;
        bool overlay;
    };
    std::vector<Entry> order;
    order.reserve(canvases.size());
    for (Canvas* c : canvases)
        order.push_back({c, c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay || !c->eventCamera()});
    // Overlay sorting 0, camera sorting 10 and overlay sorting 5 come out as overlay 5, overlay 0,
    // camera 10. Equal entries compare false both ways and keep their incoming order.
    auto before = [](const Entry& a, const Entry& b) {
        if (a.overlay != b.overlay) return a.overlay;
        return a.canvas->sortingOrder > b.canvas->sortingOrder;
    };
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
            std::swap(order[j], order[j - 1]);
    for (size_t i = 0; i < order.size(); ++i)
        canvases[i] = order[i].canvas;
    // The name plates all see through one camera: its ray is worked out once.
    const Camera* rayCamera = nullptr;
    // Needed because a null camera is a legitimate value: without the flag, a first canvas with no
    // camera would match the initial rayCamera and use an unset ray.
    bool haveRay = false;
    Vector3 origin, dir;
    for (Canvas* canvas : canvases) {
        const Camera* cam = canvas->eventCamera();
        if (!haveRay || cam != rayCamera) {
            RectTransformUtility::ScreenPointToRay(cam, data.position, origin, dir);
            rayCamera = cam;
            haveRay = true;
        }
        const auto& items = canvas->items();
        // Only masked items need the canvas's own space.
        Matrix4x4 toCanvas;
        bool haveToCanvas = false;
        std::vector<RaycastResult> hits;
        // Runs from the last item to the first, so later items come first in the hits. The
        // decrement sits inside the condition because the index is unsigned.
        for (size_t i = items.size(); i-- > 0;) {
            const Canvas::Item& it = items[i];
            Graphic* g = it.graphic;
            // Nothing is hit through a group faded out altogether: what cannot be seen cannot be touched.
            if (!g || !g->raycastTarget || !it.blocksRaycasts || !(it.alpha > 0) || !g->isActiveAndEnabled())
                continue;
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            Vector3 normal = rt->forward();
            float facing = Vector3::Dot(normal, dir);
            // Edge-on or turned away from the viewer: not hit, as a card flipped over shows no face.
            if (facing <= 1e-6f) continue;
            // Ray against plane: with origin z = 0, dir and normal both (0,0,1) and the rectangle
            // at z = 5, t is 5 / 1 = 5. A negative t means the plane lies behind the ray's origin.
            float t = Vector3::Dot(rt->position() - origin, normal) / facing;
            if (t < 0) continue;
            Vector3 hit = origin + dir * t;
            Vector2 local;
            if (!PlaneLocal(*rt, hit, local)) continue;
            Rect r = rt->rect();
            if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax())
                continue;
            // The clip rectangle is in canvas space, unlike the element's own rectangle, so the
            // world hit is converted again. The matrix is fetched at most once per canvas.
            if (it.clipped) {
                if (!haveToCanvas) {
                    toCanvas = canvas->worldToCanvas();
                    haveToCanvas = true;
                }
                Vector3 c = toCanvas.MultiplyPoint3x4(hit);
                if (c.x < it.clip.xMin() || c.x > it.clip.xMax() || c.y < it.clip.yMin() ||
                    c.y > it.clip.yMax())
                    continue;
            }
            // The graphic's own say comes last, after the cheaper rejections, and receives the
            // point in its local space.
            if (!g->Raycast({local.x, local.y})) continue;
            RaycastResult res;
            res.gameObject = g->gameObject();
            res.graphic = g;
            res.distance = t;
            res.depth = g->depth();
            res.sortingOrder = canvas->sortingOrder;
            res.screenPosition = data.position;
            res.worldPosition = hit;
            hits.push_back(res);
        }
        results.insert(results.end(), hits.begin(), hits.end());
    }
}

// Answers from the hits stored by the latest Process and casts no ray itself. Since -1 means any
// pointer here, the mouse cannot be asked about separately from touches.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, d] : pointers_) {
        if (pointerId != -1 && id != pointerId) continue;
        if (d.pointerCurrentRaycast.isValid()) return true;
    }
    return false;
}

void EventSystem::Process() {
    samples_.clear();
    if (source_)
        source_(samples_);
    else
        detail::DefaultPointerSource(samples_);
    // With no samples but pointers still stored, the step must go on, so that the loop at the end
    // can release fingers that vanished.
    if (samples_.empty() && pointers_.empty()) return;
    // As ForceUpdateCanvases; the first pointer is then hit-tested against the same canvases, and a
    // later one against the canvases as the handlers of the earlier ones left them.
    std::vector<Canvas*> roots = Canvas::RootCanvases();
    for (Canvas* c : roots)
        c->UpdateCanvas(false);
    bool rootsFresh = true;
    std::vector<RaycastResult> hits;
    for (const PointerSample& s : samples_) {
        // Finds the pointer's record or creates it. Map nodes do not move, so d stays valid while
        // other pointers are added.
        auto [it, fresh] = pointers_.try_emplace(s.pointerId);
        PointerEventData& d = it->second;
        d.pointerId = s.pointerId;
        d.Reset();
        // A new pointer has no earlier position; without this case its first delta would be
        // measured from the default position.
        d.delta = fresh ? Vector2::zero() : s.position - d.position;
        d.position = s.position;
        if (!rootsFresh) roots = Canvas::RootCanvases();
        rootsFresh = false;
        RaycastCanvases(roots, d, hits);
        d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        GameObject* current = d.pointerCurrentRaycast.gameObject.get();
        d.enterEventCamera = nullptr;
        if (current && d.pointerCurrentRaycast.graphic)
            if (Canvas* c = d.pointerCurrentRaycast.graphic->canvas())
                d.enterEventCamera = c->rootCanvas()->eventCamera();
        const bool touch = s.pointerId >= 0;
        // Positions and hits above stay current while events are off, so IsPointerOverGameObject
        // still answers. A lifted finger must still be dropped here, as ProcessRelease is not
        // reached.
        if (!sendPointerEvents) {
            if (s.releasedThisFrame && touch) pointers_.erase(it);
            continue;
        }
        // Press is handled before release, so a tap that starts and ends within one frame still
        // gets both, and can click.
        if (s.pressedThisFrame) {
            // A zero delta makes ProcessDrag return early, so a finger cannot start a drag in the
            // frame it lands.
            if (touch) d.delta = Vector2::zero();
            ProcessPress(d, current);
        }
        if (s.releasedThisFrame) {
            ProcessRelease(d, current, touch);
            if (touch) {
                pointers_.erase(it);
                continue;
            }
        }
        // The mouse hovers with no button down; a finger does so only while held. A mouse release
        // has already cleared pointerDrag, so ProcessDrag does nothing in that frame.
        if (!touch || s.held) HandlePointerExitAndEnter(d, current);
        ProcessDrag(d);
    }
    // Pointers that vanished without a release (focus lost): end their drags.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool seen = std::any_of(samples_.begin(), samples_.end(),
                                [&](const PointerSample& s) { return s.pointerId == it->first; });
        if (!seen && it->first >= 0) {
            // A null target rules out click and drop, but the pressed object still gets its up
            // event, a running drag its end, and the hovered objects their exit.
            ProcessRelease(it->second, nullptr, true);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

// Records what the press landed on, for ProcessDrag and ProcessRelease to use later. Three targets
// are looked up separately from the hit object upwards: selection, press and drag. For a button
// inside a scroll view, the press can belong to the button and the drag to the view.
void EventSystem::ProcessPress(PointerEventData& d, GameObject* current) {
    d.eligibleForClick = true;
    d.dragging = false;
    // Restored for each press before OnInitializePotentialDrag runs below, since that handler may
    // turn it off.
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.pressEventCamera = d.enterEventCamera;

    // With no select handler up the hierarchy this is null, and the current selection ends. This
    // happens before OnPointerDown, so that handler sees the updated selection.
    GameObject* selectTarget = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
    if (selectTarget != selected_.get()) SetSelectedGameObject(selectTarget);

    // A finger has no hover before it lands, so its enter events are sent here, ahead of the down
    // event.
    if (d.pointerId >= 0) HandlePointerExitAndEnter(d, current);
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current, d, &IPointerDownHandler::OnPointerDown);
    // An element that handles only clicks must still be remembered as pressed, or ProcessRelease
    // would find nothing to match.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    float now = Time::unscaledTime();
    // Each press is timed against the one before it: presses on one object at 1.0, 1.2 and 1.4 s
    // count 1, 2, 3. A press that was handed over to a drag leaves lastPress null, so the next one
    // starts again at 1.
    if (pressed && pressed == d.lastPress.get() && now - d.clickTime < 0.3f)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = current;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (GameObject* drag = d.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

// Event order is up, then click or drop, then end drag, then exit. The dragging flag and
// pointerDrag are cleared only after OnEndDrag, so drop and end-drag handlers can still read them.
void EventSystem::ProcessRelease(PointerEventData& d, GameObject* current, bool touch) {
    if (GameObject* press = d.pointerPress.get())
        ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // Read again because an OnPointerUp handler may have destroyed the object.
    GameObject* press = d.pointerPress.get();
    // A click needs the release to resolve to the same object as the press. Letting go over a
    // child of a button still counts, as the search climbs from the child to the button.
    if (press && press == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
    else if (d.pointerDrag.get() && d.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, d, &IDropHandler::OnDrop);
    d.eligibleForClick = false;
    d.lastPress = d.pointerPress;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag = nullptr;
    if (touch) {
        // A lifted finger hovers over nothing, so the whole chain is left.
        HandlePointerExitAndEnter(d, nullptr);
    } else if (current != d.pointerEnter.get()) {
        HandlePointerExitAndEnter(d, nullptr);
        HandlePointerExitAndEnter(d, current);
    }
}

void EventSystem::ProcessDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.get();
    if (!drag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Measured from the press position, so slow movement adds up over frames. With a threshold
        // of 10, an offset of (6, 8) gives 100 >= 100 and starts the drag; (6, 7) gives 85 and
        // does not.
        if (!d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
            d.dragging = true;
        }
    }
    if (!d.dragging) return;
    // The drag belongs to another object, such as a scroll view around the pressed button. The
    // button gets its up event now and is forgotten, so the later release neither repeats it nor
    // clicks.
    if (GameObject* press = d.pointerPress.get(); press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Fetched anew, as the begin-drag and up handlers above may have destroyed the target. The
    // first OnDrag follows in the same frame as OnBeginDrag.
    if (GameObject* g = d.pointerDrag.get())
        ExecuteEvents::Execute<IDragHandler>(g, d, &IDragHandler::OnDrag);
}

// Moves the hover from the old target to newEnter, notifying only the objects whose state changes.
// From A/B/C to A/D, C and B get exit, D gets enter, and A hears nothing because the pointer is
// still inside it.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
    // Also taken when the old target has been destroyed: its ancestors can no longer be reached
    // through it, so the hovered list is what tells which objects still need an exit.
    if (!newEnter || !d.pointerEnter.get()) {
        std::vector<Ref<GameObject>> hovered = std::move(d.hovered);
        d.hovered.clear();
        for (auto& h : hovered)
            if (GameObject* g = h.get())
                ExecuteEvents::Execute<IPointerExitHandler>(g, d, &IPointerExitHandler::OnPointerExit);
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (d.pointerEnter.get() == newEnter) return;
    // Leave what the new target is not inside of, enter what it is.
    Transform* common = nullptr;
    if (GameObject* old = d.pointerEnter.get())
        for (Transform* a = old->transform(); a && !common; a = a->parent())
            for (Transform* b = newEnter->transform(); b; b = b->parent())
                if (a == b) {
                    // Climbing from the old target, the first match is the nearest shared
                    // ancestor. If there is none, common stays null and both chains are walked up
                    // to the root.
                    common = a;
                    break;
                }
    if (GameObject* old = d.pointerEnter.get()) {
        for (Transform* t = old->transform(); t && t != common; t = t->parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(t->gameObject(), d,
                                                        &IPointerExitHandler::OnPointerExit);
            std::erase_if(d.hovered, [&](const Ref<GameObject>& h) { return h.get() == t->gameObject(); });
        }
    }
    d.pointerEnter = newEnter;
    for (Transform* t = newEnter->transform(); t && t != common; t = t->parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t->gameObject(), d,
                                                     &IPointerEnterHandler::OnPointerEnter);
        // Kept in step with the enter events, so that a later exit reaches exactly the objects
        // still entered.
        d.hovered.emplace_back(t->gameObject());
    }
}

ScriptedPointer::ScriptedPointer(int pointerId) : id_(pointerId) {
    detail::EnsureUISystem();
    // The callback captures this, so the object must stay at its address while installed; copying
    // is deleted and the destructor removes the callback.
    EventSystem::current()->SetPointerSource([this](std::vector<PointerSample>& out) { Fill(out); });
}

ScriptedPointer::~ScriptedPointer() {
    EventSystem::current()->SetPointerSource(nullptr);
}

void ScriptedPointer::Press(Vector2 p) {
    position_ = p;
    held_ = true;
    // Stays set until Fill reports it, so a Press and Release between two steps arrive together in
    // one sample, with held false.
    pressPending_ = true;
}

void ScriptedPointer::MoveTo(Vector2 p) {
    position_ = p;
}

void ScriptedPointer::Release() {
    held_ = false;
    releasePending_ = true;
}

// Builds at most one sample per step from the state set by Press, MoveTo and Release.
void ScriptedPointer::Fill(std::vector<PointerSample>& out) {
    // A finger that is up is not there at all; the mouse always has a position.
    if (id_ >= 0 && !held_ && !pressPending_ && !releasePending_) return;
    PointerSample s;
    s.pointerId = id_;
    s.position = position_;
    s.pressedThisFrame = pressPending_;
    s.releasedThisFrame = releasePending_;
    s.held = held_;
    // Each edge is reported once. After its release sample, a finger stops producing samples,
    // while the mouse goes on reporting its position.
    pressPending_ = releasePending_ = false;
    out.push_back(s);
}

namespace {
// No pointer pressed and nothing selected.
[[maybe_unused]] const bool registered =
    Statics::Add("EventSystem", Statics::Order::Engine, [] { EventSystem::current()->Reset(); });
}  // namespace

}  // namespace engine::ui
