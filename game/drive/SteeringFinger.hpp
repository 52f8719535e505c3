#pragma once
// The one finger the drivers steer with: held low on the glass and dragged sideways, through the
// scripted touch screen, the path a player's finger takes. The boat's touch steering reads only the
// finger's sideways travel, so a finger that runs out of glass is lifted and put down in the middle.
#include "engine/math/Vector2.hpp"

namespace engine {
class ScriptedInput;
}

class SteeringFinger {
public:
    // Puts the finger down in the middle of the glass unless it is down; true when it was put down now
    // (it drags from the next frame: the steering takes the first touch as its start).
    bool PutDown(engine::ScriptedInput& input);
    // Drags it `dx` viewport widths to the right; lifted instead when that leaves too little glass.
    void Drag(engine::ScriptedInput& input, float dx);
    void Lift(engine::ScriptedInput& input, int frame);

private:
    static engine::Vector2 Pixels(float vx);
    float x_ = 0.5f;  // viewport widths from the left
    bool down_ = false;
};
