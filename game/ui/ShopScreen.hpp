#pragma once
// The shop as the player meets it: the screen laid out on the game's canvas (tabs, the swiped pages of
// slots with dots and arrows, the buy buttons, the live 3D preview drawn into a texture), loaded from
// the catalogue with the current level, opened from a button on the start screen; and the player's
// boat dressed in the skins selected there, at the start line and whenever the selection changes.
#include <string>
#include <vector>

namespace engine {
class Transform;
}
namespace HC::Core {
class UIStart;
}

class Boat;
class UIShop;

namespace ShopScreen {

// Builds the shop under the canvas, its button on the start screen, and loads the catalogue.
UIShop* Build(engine::Transform* canvas, HC::Core::UIStart* start);

// Puts the live shop's selected skins on the player's boat (and remembers the boat, so that later
// selections dress it too). Bots are never dressed.
void DressPlayer(Boat* boat);
// The names of the skins the player's boat wears now, category by category (empty before a race).
std::vector<std::string> WornSkins();

}  // namespace ShopScreen
