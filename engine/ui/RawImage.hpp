#pragma once
// Shows any texture in its rectangle, a render texture included (a camera's live picture on the
// interface). uvRect picks the part of the texture shown (0..1, bottom-left origin).
#include <memory>

#include "engine/math/Rect.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine::ui {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    std::shared_ptr<Texture> drawTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
};

}  // namespace engine::ui
