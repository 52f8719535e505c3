/*
 * Supplies the texture and the single textured quad drawn for this element, falling back to
 * Graphic's texture when none is set and adding nothing without a RectTransform.
 */
#include "engine/ui/RawImage.hpp"

#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

std::shared_ptr<Texture> RawImage::drawTexture() const {
    if (texture) return texture;
    return Graphic::drawTexture();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    vh.AddRect({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, {uvRect.xMin(), uvRect.yMin()},
               {uvRect.xMax(), uvRect.yMax()}, color);
}

}  // namespace engine::ui
