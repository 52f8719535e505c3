/*
 * Sizes root canvases and flattens the hierarchy below each into a list of enabled graphics, with
 * inherited alpha, raycast blocking and clip rectangle. UpdateCanvas drives one pass: fit the root
 * rectangle, bring child rectangles and layout up to date, collect items, then number them. Nested
 * canvases take no pass of their own; the walk runs through them and their graphics land in the
 * root's list. Two shared lists track canvases: the enabled ones, for finding roots, and all that
 * have woken, for clearing pointers to dead graphics.
 */
#include "engine/ui/Canvas.hpp"
#include "engine/core/FastCast.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UISystem.hpp"

namespace engine::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
// Every canvas that has woken, enabled or not: each may still hold the graphics of its last update.
// Never freed, since graphics may be destroyed by static destructors at exit.
std::vector<Canvas*>& Everyone() {
    static auto& canvases = *new std::vector<Canvas*>();
    return canvases;
}
// Wake order, used to break ties between equal sorting orders.
uint64_t g_nextOrder = 1;

// Rectangles that do not overlap give zero size, never negative: x ranges 0..10 and 20..30 yield
// x0 = 20, x1 = 10, which the final max turns into 20..20.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
}  // namespace

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A zero size would send the logarithms below to infinity, and DriveRootRect divides by the
    // result.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes doubling and halving cancel out. With reference 800x600 and screen
    // 1600x600, logW is 1 and logH is 0: a match of 0 gives scale 2, 1 gives 1, and 0.5 gives
    // about 1.41.
    return std::pow(2.0f, Mathf::Lerp(logW, logH, matchWidthOrHeight));
}

void CanvasScaler::OnEnable() {
    // Applies the new scale at once instead of leaving it to the next update; false keeps tints
    // from advancing.
    if (auto* c = GetComponent<Canvas>();
        c && c->renderMode == Canvas::RenderMode::ScreenSpaceOverlay && c->rectTransform())
        c->UpdateCanvas(false);
}

RectTransform* Canvas::rectTransform() const {
    return FastCast<RectTransform>(transform());
}

// Disabled ancestor canvases do not count, so disabling an outer canvas turns the enabled ones
// directly below it into roots.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (!(detail::PartsOf(t->gameObject()) & detail::kPartCanvas)) continue;
        Canvas* c = t->gameObject()->GetComponent<Canvas>();
        if (c && c->enabled()) return false;
    }
    return true;
}

// Keeps climbing after a match, so the outermost enabled canvas wins; without one above, the
// result is this canvas itself.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (!(detail::PartsOf(t->gameObject()) & detail::kPartCanvas)) continue;
        Canvas* c = t->gameObject()->GetComponent<Canvas>();
        if (c && c->enabled()) root = c;
    }
    return root;
}

void Canvas::Awake() {
    order_ = g_nextOrder++;
    detail::EnsureUISystem();
    // A copy made by Instantiate carries its original's items: they are not this canvas's.
    items_.clear();
    if (std::find(Everyone().begin(), Everyone().end(), this) == Everyone().end()) Everyone().push_back(this);
    if (!rectTransform()) {
        Log::Warning("Canvas on '", gameObject()->name,
                     "' needs a RectTransform (GameObject::Create<RectTransform>); it draws nothing");
        return;
    }
    // Children built right after the canvas already see the screen's rectangle.
    if (renderMode == RenderMode::ScreenSpaceOverlay) DriveRootRect();
}

void Canvas::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

// Stays in Everyone, because items_ still points at graphics that may die while the canvas is
// disabled.
void Canvas::OnDisable() {
    std::erase(Registry(), this);
}
void Canvas::OnDestroy() {
    std::erase(Registry(), this);
    std::erase(Everyone(), this);
}

// Repeats the removal in case OnDestroy did not run; ForgetGraphic would otherwise walk a dead
// canvas.
Canvas::~Canvas() {
    std::erase(Everyone(), this);
}

// Blanks entries instead of erasing them, so the positions of the others still match their depth.
// Every canvas is searched, since a graphic moved between roots can be in more than one old list.
void Canvas::ForgetGraphic(const Graphic* g) {
    for (Canvas* c : Everyone())
        for (Item& it : c->items_)
            if (it.graphic == g) it.graphic = nullptr;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->rectTransform()) out.push_back(c);
    // Ascending, so sorting orders 1, 0, 0 in wake order come out as second, third, first.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order_ < b->order_;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases())
        c->UpdateCanvas(false);
}

Matrix4x4 Canvas::canvasToWorld() const {
    return transform()->localToWorldMatrix();
}
Matrix4x4 Canvas::worldToCanvas() const {
    return transform()->worldToLocalMatrix();
}

// Makes the rectangle cover the screen: its size is in canvas units and the scale brings it back
// to pixels. At 1600x900 with scale 2 it becomes 800x450, centred on (800, 450). Both anchors sit
// at one point, so sizeDelta is the full size.
void Canvas::DriveRootRect() {
    RectTransform* rt = rectTransform();
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->ScaleFor(screen) : 1.0f;
    scaleFactor_ = s;
    // Only write what changed: every write relayouts the children.
    if (!(rt->pivot() == Vector2(0.5f, 0.5f))) rt->set_pivot({0.5f, 0.5f});
    if (!(rt->anchorMin() == Vector2::zero()) || !(rt->anchorMax() == Vector2::zero()))
        rt->SetAnchors(Vector2::zero(), Vector2::zero());
    Vector2 size = screen / s;
    if (!(rt->sizeDelta() == size)) rt->set_sizeDelta(size);
    if (!(rt->localScale() == Vector3(s, s, s))) rt->set_localScale({s, s, s});
    if (!(rt->localRotation() == Quaternion::identity())) rt->set_localRotation(Quaternion::identity());
    Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
    // Under a parent the world position is set, so the parent's own offset does not shift the
    // canvas off the screen.
    if (rt->parent()) {
        if (!(rt->position() == centre)) rt->set_position(centre);
    } else if (!(rt->anchoredPosition3D() == centre)) {
        rt->set_anchoredPosition3D(centre);
    }
}

void Canvas::UpdateCanvas(bool advance) {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    switch (renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            DriveRootRect();
            break;
        case RenderMode::ScreenSpaceCamera:
            // When the canvas cannot be placed before a camera, it is laid out like an overlay.
            if (!PlaceInFrontOfCamera()) DriveRootRect();
            break;
        case RenderMode::WorldSpace: {
            auto* scaler = GetComponent<CanvasScaler>();
            scaleFactor_ = scaler && scaler->enabled() ? scaler->dynamicPixelsPerUnit : 1.0f;
            if (faceCamera) FaceCamera();
            break;
        }
    }
    // Graphics that are not collected again, being hidden, disabled or moved away, must not keep
    // an old depth. Entries blanked by ForgetGraphic are skipped.
    for (Item& it : items_)
        if (it.graphic) it.graphic->depth_ = -1;
    items_.clear();
    if (gameObject()->activeInHierarchy()) {
        // One walk puts the shown rectangles in step (as UpdateShownRectTransforms), collects the
        // items and looks for layout controllers. Most canvases have none; one that has is laid out
        // and collected again, so what it holds is as if layout had come between.
        bool layout = false;
        SyncAndCollect(rt, rt->ParentRect(), {}, layout);
        if (layout) {
            LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
            items_.clear();
            Collect(rt, {});
        }
    } else {
        // Layout is still rebuilt while inactive, but Collect returns at once for an inactive
        // object, so the list stays empty.
        rt->UpdateShownRectTransforms();
        LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        Collect(rt, {});
    }
    // Depth is the index in walk order: a parent's graphics come before its children's, and
    // earlier siblings before later ones.
    for (size_t i = 0; i < items_.size(); ++i) {
        items_[i].graphic->depth_ = static_cast<int>(i);
        if (advance) items_[i].graphic->UpdateTint();
    }
}

// The state is passed by value: what a group or mask changes reaches its own subtree but not its
// siblings. The layout flag is shared by the whole walk, and once set, no further controllers are
// looked for.
void Canvas::SyncAndCollect(RectTransform* rt, const Rect& parentRect, GroupState s, bool& layout) {
    // Called for active elements only, so the shown children are the active ones.
    const Rect mine = rt->SyncSelf(parentRect);
    GameObject* go = rt->gameObject();
    const uint32_t parts = rt->uiParts();
    if (!layout && (parts & detail::kPartLayoutController) && detail::HasEnabledLayoutController(go))
        layout = true;
    CollectHere(rt, parts, s);
    for (size_t i = 0; i < rt->children().size(); ++i) {
        Transform* c = rt->children()[i];
        if (!c->gameObject()->activeInHierarchy()) continue;
        // Below a plain transform nothing is put in step (as UpdateShownRectTransforms leaves it).
        if (auto* crt = FastCast<RectTransform>(c))
            SyncAndCollect(crt, mine, s, layout);
        else
            Collect(c, s);
    }
}

// The same walk without touching rectangles, for use after a layout rebuild and below plain
// transforms.
void Canvas::Collect(Transform* t, GroupState s) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    CollectHere(t, detail::PartsOf(go), s);
    for (size_t i = 0; i < t->children().size(); ++i)
        Collect(t->children()[i], s);
}

// Updates the caller's state in place, which the caller then hands to the children. Groups and
// masks come before graphics, so they also affect graphics on their own object.
void Canvas::CollectHere(Transform* t, uint32_t parts, GroupState& s) {
    GameObject* go = t->gameObject();
    if (parts & detail::kPartCanvasGroup) {
        bool reset = false;
        float alpha = 1.0f;
        bool blocks = true;
        for (const auto& c : go->components()) {
            auto* g = FastCast<CanvasGroup>(c.get());
            if (!g || !g->enabled()) continue;
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
            reset = reset || g->ignoreParentGroups;
        }
        // One enabled group that ignores its parents makes the whole object drop inherited alpha
        // and blocking; the clip stays. Two groups of 0.5 under an inherited 0.8 give 0.2, or 0.25
        // with the reset.
        if (reset) {
            s.alpha = alpha;
            s.blocks = blocks;
        } else {
            s.alpha *= alpha;
            s.blocks = s.blocks && blocks;
        }
    }
    if (parts & detail::kPartRectMask) {
        for (const auto& c : go->components()) {
            if (auto* m = FastCast<RectMask2D>(c.get()); m && m->enabled()) {
                if (auto* mrt = FastCast<RectTransform>(t)) {
                    Vector3 corners[4];
                    mrt->GetWorldCorners(corners);
                    Matrix4x4 toCanvas = worldToCanvas();
                    // The clip is the upright box around the mask's corners in this canvas's
                    // space, so a 100x100 mask turned by 45 degrees clips to about 141x141.
                    float x0 = Mathf::Infinity, y0 = Mathf::Infinity, x1 = -Mathf::Infinity,
                          y1 = -Mathf::Infinity;
                    for (Vector3 w : corners) {
                        Vector3 p = toCanvas.MultiplyPoint3x4(w);
                        x0 = std::min(x0, p.x);
                        y0 = std::min(y0, p.y);
                        x1 = std::max(x1, p.x);
                        y1 = std::max(y1, p.y);
                    }
                    Rect r = Rect::MinMaxRect(x0, y0, x1, y1);
                    // The first mask sets the clip, as there is nothing yet to intersect with;
                    // nested masks can only shrink it.
                    s.clip = s.clipped ? Intersect(s.clip, r) : r;
                    s.clipped = true;
                }
            }
        }
    }
    if (parts & detail::kPartGraphic) {
        for (const auto& c : go->components()) {
            auto* g = FastCast<Graphic>(c.get());
            if (!g || !g->enabled()) continue;
            items_.push_back({g, s.alpha, s.blocks, s.clipped, s.clip});
        }
    }
}

}  // namespace engine::ui
