#pragma once
// Pictures of the shop's skins, rendered from their models into textures when the catalogue is read,
// and the stage the shop's live preview is drawn on: a corner of the world far from the race, on a
// layer of its own that only the stage's camera sees.
#include <memory>
#include <vector>

#include "engine/math/Color.hpp"
#include "game/ui/ShopState.hpp"

namespace engine {
class Camera;
class RenderTexture;
class Transform;
}  // namespace engine

class SkinIcons {
public:
    static constexpr int kStageLayer = 30;
    static constexpr int kIconSize = 192;

    // A camera framing a skin model placed at UIShopItem::kPreviewPosition, drawing only the stage
    // layer into `target`, transparent around the model.
    static engine::Camera* StageCamera(engine::Transform* parent,
                                       std::shared_ptr<engine::RenderTexture> target);

    // Sets every item's owned and locked pictures. With a GL context they are rendered from the model
    // (the locked one is its dark silhouette); without one, a plain disc in the given colours stands in.
    static void RenderAll(std::vector<ShopCategory>& categories);
};
