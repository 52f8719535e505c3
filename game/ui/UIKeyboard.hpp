#pragma once
// Keys and a game pad for the screens: Space, Enter or the pad's A press the big button of the
// screen on top; Escape or Start open the pause menu during a race and close it again. Runs in the
// input phase, right after the interface has handled the pointer, so a key starts a race on the
// same step of the frame as a click on Play would (a recorded race replays either the same way).
#include "engine/core/Behaviour.hpp"

class UIScreen;

class UIKeyboard : public engine::Behaviour {
public:
    // The shown screen (fully faded in, taking input) that is drawn on top and has a big button.
    static UIScreen* TopScreenWithButton();
    // What a confirm key does; true when a button was pressed.
    static bool Confirm();
    // What a pause key does; true when it opened or closed the pause menu.
    static bool TogglePause();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnInput();
    int hook_ = 0;
};
