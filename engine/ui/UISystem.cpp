#include "engine/ui/UISystem.hpp"

#include "engine/core/FrameHooks.hpp"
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
            auto canvases = Canvas::RootCanvases();
            for (Canvas* c : canvases)
                c->UpdateCanvas(true);
            UIRenderer::DrawCanvases(canvases);
        },
        kRenderPriority);
}

}  // namespace engine::ui::detail
