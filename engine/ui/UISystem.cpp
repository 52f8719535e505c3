#include "engine/ui/UISystem.hpp"

#include "engine/core/FrameHooks.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UIRenderer.hpp"

namespace engine::ui::detail {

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
