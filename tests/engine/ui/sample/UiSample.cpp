// Renders the interface's sample screen offscreen and saves it: ui_sample <out.png>.
// Run with SDL_VIDEODRIVER=offscreen on a machine without a display.
#include <cstdio>
#include <string>

#include "../SampleScreen.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/ui/UIRenderer.hpp"

int main(int argc, char** argv) {
    using namespace engine;
    const std::string out = argc > 1 ? argv[1] : "ui_sample.png";
    GraphicsContext::Options o = GraphicsContext::Options::Offscreen();
    std::string error;
    if (!GraphicsContext::Create(o, &error)) {
        std::fprintf(stderr, "ui_sample: no GL context: %s\n", error.c_str());
        return 1;
    }
    ui_sample::BuildSampleScreen();
    for (int i = 0; i < 5; ++i)
        AppLoop::Frame(1.0 / 60.0);
    bool ok = Graphics::SaveScreenshot(out);
    std::printf("ui_sample: %s %s (%d draw calls)\n", ok ? "wrote" : "could not write", out.c_str(),
                ui::UIRenderer::lastDrawCalls());
    GraphicsContext::Destroy();
    return ok ? 0 : 1;
}
