#pragma once
// A ramp: boats in its trigger are pushed forward and up every physics step (bots harder than the
// person), and the person's first crossing of each ramp is announced in onUserRamp (the bots' manager
// answers it by pulling far-ahead bots back towards the person).
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"

class Boat;

class SpeedBoost : public engine::Behaviour {
public:
    float addForceForward = 140;  // per physics step, divided by 50
    float addForceUp = 40;
    bool tpBots = false;  // set once this ramp has announced the person's crossing

    // Raised once per ramp, the first time the person's boat enters it. Static because the ramps are
    // level objects and their listeners sit in the race scene; listeners remove themselves.
    static inline engine::Event<> onUserRamp;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

    // Once per ramp: raises onUserRamp.
    void TeleportBots();
};
