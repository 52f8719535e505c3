#pragma once
// The sea under the slide takes any live boat that falls into it: a boat that leaves the slide (a
// flight off a ramp that clears the walls, a bounce over the rim) drowns instead of sailing on below
// the course forever, and the player's race ends as lost.
#include "engine/core/Behaviour.hpp"

class SeaDrown : public engine::Behaviour {
public:
    // World height of the sea's surface; a boat whose position falls below surfaceY + margin drowns.
    float surfaceY = 0;
    float margin = 1.5f;
    // A boat this far (metres) under the slide's riding line is lost too.
    float lostBelowSlide = 3.0f;
    // Seconds of game time between looks (boats fall slowly next to the checks' period).
    float checkEvery = 0.2f;

    void Update() override;

private:
    float sinceCheck_ = 0;
};
