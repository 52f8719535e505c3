#pragma once
// A ramp: boats in its trigger are pushed forward and up every physics step (bots harder than the
// person), and the person's first crossing pulls the two furthest bots more than 100 ahead back
// to 105 and 130 ahead.
#include "engine/core/Behaviour.hpp"

class Boat;

class SpeedBoost : public engine::Behaviour {
public:
    float addForceForward = 140;  // per physics step, divided by 50
    float addForceUp = 40;
    bool tpBots = false;  // set once this ramp has pulled bots back

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

    // Once per ramp: the far-ahead bots are moved back towards the person's boat.
    void TeleportBots();
};
