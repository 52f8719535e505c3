#pragma once
// The revive offer's screen module. The offer itself (countdown, video, continue) is not in the game yet.
// The count of revives used lives in the session (User::revivesCount), where the level events read it.
#include "game/ui/UIScreen.hpp"

class UIReviveScreen : public UIScreen {};
