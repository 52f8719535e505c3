#include "engine/ui/UIRenderer.hpp"

void engine::ui::UIRenderer::DrawCanvases(const std::vector<Canvas*>&) {}
