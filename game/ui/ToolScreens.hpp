#pragma once
// The tools collection, the keys bar, the chest room and the two gifts, laid out by code; the tools
// catalogue (assets/tools.json) with icons painted per skin; the worn tool skins put on the player's
// boat (a flag on the stern, a lamp and a horn on the bow).
//
// Entry points for the flow after a race:
//   ToolScreens::AcceptRaceKeys()     the race's keys fly into the bar (after a win); seconds it takes
//   ToolScreens::ChestRoomDue()       three keys held
//   ToolScreens::OpenChestRoom(done)  the room; done once when it has closed
//   ToolScreens::OpenGift(exposed, done)  the coin gift, or the exposed gift (a locked tool skin); done
//                                     once when it has closed (at once when it is not available)
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.hpp"
#include "engine/math/Color.hpp"

class Boat;
class UIManager;
class UIMetaFlow;
class UIToolObject;

namespace ToolScreens {

struct ToolLook {
    std::string tool;
    // "flag", "lamp", "horn", or "none" for a tool the race does not show.
    std::string mount;
    struct Skin {
        std::string name;
        engine::Color main, accent;
    };
    std::vector<Skin> skins;
    bool unlocked = false;
    int unlockDay = 0;
};

// The catalogue as read from assets/tools.json (the built-in one when the file is missing or broken).
const std::vector<ToolLook>& Catalogue();
// The collection's tools built from a catalogue: icons painted, the first skin of each owned.
std::vector<std::shared_ptr<UIToolObject>> BuildTools(const std::vector<ToolLook>& looks);

// Adds the screens to the registry and the TOOLS button to the start screen; loads the collection.
void Build(UIManager* manager, engine::Transform* canvas, engine::Transform* startScreen);

// Puts the worn tool skins on the player's boat, and keeps them on it when a worn skin changes.
void DressPlayer(Boat* boat);
// The decoration objects on the boat, by tool name (tests and pictures).
std::vector<std::string> WornDecorations(Boat* boat);

float AcceptRaceKeys();
bool ChestRoomDue();
void OpenChestRoom(std::function<void()> done);
void OpenGift(bool exposed, std::function<void()> done);

// The steps "keys" (the race's keys fly into the bar), "chest_room" (due with three keys held) and
// "gift" (the exposed gift on every other turn while a locked tool skin is left, the coin gift otherwise).
void RegisterSteps(UIMetaFlow* flow);

}  // namespace ToolScreens
