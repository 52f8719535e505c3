/*
 * Answers how large a rectangle wants to be, and runs the rebuild that applies the answers. Size
 * queries merge what the enabled layout elements on one object report; controllers such as the
 * size fitter use them while a rebuild runs. A rebuild lists the active rectangles once, then for
 * each axis lets elements calculate their inputs before controllers set sizes. Queries read what
 * the elements currently hold, so outside a rebuild the answer can stem from an earlier pass.
 */
#include "engine/ui/Layout.hpp"
#include "engine/core/FastCast.hpp"

#include <climits>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UISystem.hpp"

namespace engine::ui {

namespace {

// Maps the searched type to its bit in the object's part mask. Controllers can be searched only as
// ILayoutController itself; any other type must derive from ILayoutElement or the build stops.
template <class T>
constexpr uint32_t PartBitOf() {
    if constexpr (std::is_same_v<T, ILayoutController>) {
        return detail::kPartLayoutController;
    } else {
        static_assert(std::is_base_of_v<ILayoutElement, T>);
        return detail::kPartLayoutElement;
    }
}

template <class T>
void ComponentsOf(const GameObject* go, std::vector<T*>& out) {
    out.clear();
    // The mask saves the component scan on objects without such a part; out is already cleared, so
    // the caller still gets an empty list.
    if (!(detail::PartsOf(go) & PartBitOf<T>())) return;
    for (const auto& c : go->components()) {
        auto* t = FastCast<T>(c.get());
        if (!t) continue;
        // A disabled behaviour counts as absent; a component that is not a Behaviour stays in.
        if (auto* b = FastCast<Behaviour>(c.get()); b && !b->enabled()) continue;
        out.push_back(t);
    }
}

// The highest priority with a non-negative value wins, and equal priorities give the larger value.
// If one element reports 80 at priority 0, another at priority 1 holding 50 makes the result 50,
// while one holding -1 leaves it at 80.
float GetLayoutProperty(const RectTransform* rect, const std::function<float(const ILayoutElement*)>& get,
                        float def) {
    if (!rect) return def;
    std::vector<ILayoutElement*> elements;
    ComponentsOf(rect->gameObject(), elements);
    float value = def;
    int maxPriority = INT_MIN;
    for (ILayoutElement* e : elements) {
        int priority = e->layoutPriority();
        if (priority < maxPriority) continue;
        float prop = get(e);
        // Must come before maxPriority is raised, or an element without an opinion would shut out
        // those of lower priority.
        if (prop < 0) continue;
        if (priority > maxPriority) {
            value = prop;
            maxPriority = priority;
        } else if (prop > value) {
            value = prop;
        }
    }
    return value;
}

// True when an enabled layout controller sits in the active subtree (most canvases have none, and
// then there is nothing to lay out).
bool HasController(RectTransform* rt, std::vector<ILayoutController*>& scratch) {
    if (!rt->gameObject()->activeInHierarchy()) return false;
    ComponentsOf(rt->gameObject(), scratch);
    if (!scratch.empty()) return true;
    for (Transform* c : rt->children())
        if (auto* r = FastCast<RectTransform>(c); r && HasController(r, scratch)) return true;
    return false;
}

// Lists parents before their children, so walking the list backwards visits children first; the
// rebuild relies on both directions. A child that is not a RectTransform drops its whole subtree.
void CollectActive(RectTransform* rt, std::vector<RectTransform*>& out) {
    if (!rt->gameObject()->activeInHierarchy()) return;
    out.push_back(rt);
    for (Transform* c : rt->children())
        if (auto* r = FastCast<RectTransform>(c)) CollectActive(r, out);
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement* e) { return e->minWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement* e) { return e->minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    float pref = axis == 0 ? GetLayoutProperty(
                                 rect, [](const ILayoutElement* e) { return e->preferredWidth(); }, 0)
                           : GetLayoutProperty(
                                 rect, [](const ILayoutElement* e) { return e->preferredHeight(); }, 0);
    // Minimum and preferred may come from different elements, so a minimum of 120 with a preferred
    // size of 80 yields 120.
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(
                           rect, [](const ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                     : GetLayoutProperty(
                           rect, [](const ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

bool LayoutUtility::TakesPartInLayout(const RectTransform* rect) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return false;
    std::vector<LayoutElement*> les;
    ComponentsOf(rect->gameObject(), les);
    for (LayoutElement* le : les)
        if (le->ignoreLayout) return false;
    return true;
}

bool detail::HasEnabledLayoutController(const GameObject* go) {
    std::vector<ILayoutController*> controllers;
    ComponentsOf(go, controllers);
    return !controllers.empty();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    std::vector<ILayoutController*> controllers;
    if (!HasController(root, controllers)) return;
    std::vector<RectTransform*> nodes;
    // The list holds raw pointers for both axes, so layout callbacks must not destroy a node in
    // it.
    CollectActive(root, nodes);
    std::vector<ILayoutElement*> elements;
    // Widths first (children before parents for the inputs, parents before children for the
    // results), then heights, which may depend on the widths (wrapped text, grids).
    for (int axis = 0; axis < 2; ++axis) {
        for (size_t i = nodes.size(); i-- > 0;) {
            ComponentsOf(nodes[i]->gameObject(), elements);
            for (ILayoutElement* e : elements)
                axis == 0 ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical();
        }
        for (RectTransform* rt : nodes) {
            ComponentsOf(rt->gameObject(), controllers);
            for (ILayoutController* c : controllers)
                axis == 0 ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
        }
    }
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform*) {}

// Runs after the elements on this object calculated their widths and before the children are laid
// out, so they see the fitted width. If nothing reports a width, the size becomes 0. A width that
// already matches is not written again.
void ContentSizeFitter::SetLayoutHorizontal() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt || horizontalFit == FitMode::Unconstrained) return;
    float size = horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 0)
                                                   : LayoutUtility::GetPreferredSize(rt, 0);
    if (rt->rect().width != size) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size);
}

void ContentSizeFitter::SetLayoutVertical() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt || verticalFit == FitMode::Unconstrained) return;
    float size = verticalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, 1)
                                                 : LayoutUtility::GetPreferredSize(rt, 1);
    if (rt->rect().height != size) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size);
}

}  // namespace engine::ui
