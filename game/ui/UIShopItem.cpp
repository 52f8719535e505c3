/*
 * Keeps a shop item's owned flag and passes an unlock on to the slot showing it, builds the posed
 * model copy for a preview, and answers indexed lookups of extra data.
 */
#include "game/ui/UIShopItem.hpp"

#include "engine/core/GameObject.hpp"

using engine::Quaternion;
using engine::Vector3;

void UIShopItem::UnlockSkin(bool unlock) {
    unlocked = unlock;
    if (auto* display = dynamic_cast<Display*>(usedSlot.get())) display->VizualizeUnlock();
}

engine::GameObject* UIShopItem::InstantiatePreview(const std::string&) {
    if (!skinPrefab) return nullptr;
    engine::GameObject* copy = skinPrefab(nullptr);
    if (!copy) return nullptr;
    copy->transform()->SetPositionAndRotation(Vector3(kPreviewPosition, kPreviewPosition, kPreviewPosition),
                                              Quaternion::identity());
    // The turn and previewScale go on the first child, so UIShop::Previews can overwrite the
    // root's local transform and still keep them.
    if (copy->transform()->childCount() > 0) {
        engine::Transform* first = copy->transform()->GetChild(0);
        first->set_localPosition(Vector3::zero());
        first->set_localRotation(Quaternion::Euler(145, 90, 0));
        first->set_localScale(first->localScale() * previewScale);
    }
    return copy;
}

std::any UIShopItem::AdditionalData(int dataIndex) const {
    if (dataIndex == -1) return categoryIndex;
    if (dataIndex < 0 || dataIndex >= static_cast<int>(additionalData.size())) return {};
    return additionalData[static_cast<size_t>(dataIndex)];
}
