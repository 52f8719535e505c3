/*
 * Hooks the interface into the frame and records which UI parts an object carries. EnsureUISystem
 * registers pointer routing, then canvas layout, then the overlay pass that draws the same root
 * canvases. ScanParts turns an object's components into a bit mask, and RefreshParts keeps that
 * mask on the RectTransform together with the component stamp it was taken at.
 */
#include "engine/ui/UISystem.hpp"

#include "engine/core/FastCast.hpp"
#include "engine/core/FrameHooks.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UIRenderer.hpp"

namespace engine::ui::detail {

namespace {
// The tests are independent, not else-if, so a component that is several things at once sets a bit
// for each.
uint32_t ScanParts(const GameObject* go) {
    uint32_t parts = 0;
    for (const auto& c : go->components()) {
        Component* p = c.get();
        if (FastCast<Graphic>(p)) parts |= kPartGraphic;
        if (FastCast<CanvasGroup>(p)) parts |= kPartCanvasGroup;
        if (FastCast<RectMask2D>(p)) parts |= kPartRectMask;
        if (FastCast<ILayoutController>(p)) parts |= kPartLayoutController;
        if (FastCast<ILayoutElement>(p)) parts |= kPartLayoutElement;
        if (FastCast<Canvas>(p)) parts |= kPartCanvas;
    }
    return parts;
}
}  // namespace

// Calls after the first return at once; registering again would route events and draw the canvases
// twice a frame.
void EnsureUISystem() {
    static bool done = false;
    if (done) return;
    done = true;
    FrameHooks::Add(
        FrameHooks::Phase::PollInput, [] { EventSystem::current()->Process(); }, kEventPriority);
    FrameHooks::Add(
        FrameHooks::Phase::Render,
        [] {
            for (Canvas* c : Canvas::RootCanvases())
                c->UpdateCanvas(true);
        },
        kLayoutPriority);
    Graphics::AddOverlayPass([] { UIRenderer::DrawCanvases(Canvas::RootCanvases()); });
}

}  // namespace engine::ui::detail

namespace engine::ui {

uint32_t RectTransform::RefreshParts() const {
    parts_ = detail::ScanParts(gameObject());
    partsStamp_ = gameObject()->componentsStamp();
    return parts_;
}

}  // namespace engine::ui
