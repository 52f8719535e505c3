#pragma once
// The window driver hands every SDL event it polls to the listeners here (input, UI, audio focus),
// during the input phase of the frame. The event type stays opaque outside engine/.
#include <functional>

union SDL_Event;

namespace engine {

class WindowEvents {
public:
    using Listener = std::function<void(const SDL_Event&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    static void Dispatch(const SDL_Event& e);
};

}  // namespace engine
