#pragma once
// Anything that can be shown, unlocked and worn as a skin: shop items, tool skins. The lottery, the
// gifts, the chest room and the skin-progress bar see skins only through this interface.
#include <any>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Sprite;
}
}  // namespace engine

// A skin's model template: builds a fresh copy of the model under `parent` (null: at the scene root).
// The copy belongs to the caller.
using SkinPrefab = std::function<engine::GameObject*(engine::Transform* parent)>;

namespace HC::Core {

class ISkin {
public:
    virtual ~ISkin() = default;
    // Sets the owned flag and refreshes the skin's display.
    virtual void UnlockSkin(bool unlock) = 0;
    // The skin's identity; saved strings and look-ups compare it byte for byte.
    virtual std::string GetName() const = 0;
    // The picture of the owned skin.
    virtual std::shared_ptr<engine::ui::Sprite> GetIcon() const = 0;
    // A fresh copy of the model placed for a preview; the caller owns and destroys it.
    virtual engine::GameObject* InstantiatePreview(const std::string& type) = 0;
    virtual SkinPrefab GetPreview() const = 0;
    virtual SkinPrefab GetPrefab() const = 0;
    // Extra data attached to the skin, untyped; GetAdditionalData gives it typed.
    virtual std::any AdditionalData(int dataIndex) const = 0;

    // The entry as a T: a default T when the entry holds something else.
    template <class T>
    T GetAdditionalData(int dataIndex) const {
        std::any value = AdditionalData(dataIndex);
        if (const T* typed = std::any_cast<T>(&value)) return *typed;
        return T{};
    }
};

}  // namespace HC::Core
