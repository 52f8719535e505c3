#pragma once
// The revive offer's screen module. The offer itself (countdown, video, continue) is not in the game yet;
// until it is, the module exists so that the level events can read its count, which stays 0.
#include "game/ui/UIScreen.hpp"

class UIReviveScreen : public UIScreen {
public:
    // Revives used in this race.
    int revivesCount = 0;
};
