#pragma once
// Input from the game window: mouse, keyboard and touch events that the window driver passes to
// WindowEvents during the input phase. Mouse events that SDL makes up from touches are left out
// (Input derives the mouse from the first finger itself).
#include "engine/input/Input.hpp"

union SDL_Event;

namespace engine {

class WindowInput : public InputBackend {
public:
    void Attach() override;
    void Detach() override;
    bool touchScreen() const override;

    // Turns one SDL event into input events (public for tests that feed made-up events).
    static void Translate(const SDL_Event& e);

private:
    int listener_ = 0;
};

}  // namespace engine
