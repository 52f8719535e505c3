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

uint32_t PartsOf(const GameObject* go) {
    auto* rt = FastCast<RectTransform>(go->transform());
    // A plain transform keeps no memory: every part may be there, and the passes look as before.
    if (!rt) return ~0u;
    if (rt->partsStamp_ != go->componentsStamp()) {
        rt->parts_ = ScanParts(go);
        rt->partsStamp_ = go->componentsStamp();
    }
    return rt->parts_;
}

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
