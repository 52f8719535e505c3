#pragma once
// The steering the session hands to the person's boat: the scene's touch input (UserInput, in the race's
// folder) raises a drag every frame, and the session holds it as this, so the session needs nothing of
// the floors above it.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/math/Vector2.hpp"

namespace HC::Core {

class DragInput : public engine::Behaviour {
public:
    engine::Event<bool, engine::Vector2> onDrag;  // isHold, direction
};

}  // namespace HC::Core
