#pragma once
// Shows a sprite (or a plain colour when it has none) in its rectangle: stretched (Simple), nine-sliced
// by the sprite's border (Sliced), or partly, by fillAmount (Filled: horizontal, vertical or radial).
#include <memory>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/Sprite.hpp"

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin per method. Horizontal: Left, Right. Vertical: Bottom, Top. Radial90: BottomLeft,
    // TopLeft, TopRight, BottomRight. Radial180 and Radial360: Bottom, Left/Right, Top, Right/Left.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
    enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

    std::shared_ptr<Sprite> sprite;
    // Shown instead of `sprite` while set (button sprite swaps).
    std::shared_ptr<Sprite> overrideSprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    // 0..1 (values outside are clamped when drawn).
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    int fillOrigin = 0;
    // Scales the sprite's border (sliced images): 2 draws the corners at half size.
    float pixelsPerUnitMultiplier = 1.0f;

    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    std::shared_ptr<Texture2D> mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
    // Sizes the rectangle to the sprite's pixels (at 100 pixels per unit).
    void SetNativeSize() override;

    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    float PixelsPerUnit() const;
    void GenerateSimple(VertexHelper& vh, Rect r, Vector4 uv) const;
    void GenerateSliced(VertexHelper& vh, Rect r) const;
    void GenerateFilled(VertexHelper& vh, Rect r, Vector4 uv) const;
};

}  // namespace engine::ui
