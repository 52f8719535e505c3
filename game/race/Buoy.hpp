#pragma once
// A floating buoy: inert until the person's boat first comes within 120 units, then it floats, can
// be pushed, and brakes every boat that enters its trigger.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "game/race/MoveableStates.hpp"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

class Buoy : public engine::Behaviour, public HC::Core::IInteractable {
public:
    static constexpr float kActivateDistance = 120.0f;

    float boatSpeedDown = 70;
    engine::Ref<engine::Rigidbody> rg;
    engine::Ref<engine::Collider> coll;
    bool active = false;

    bool isDone() const override { return done_; }
    void set_isDone(bool value) { done_ = value; }
    engine::Event<HC::Core::Player*>& onInteractWithPlayer() override { return onInteractWithPlayer_; }
    engine::Event<>& onInteract() override;
    bool Interact() override;
    bool Interact(HC::Core::Player* host) override;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool done_ = false;
    engine::Event<HC::Core::Player*> onInteractWithPlayer_;
};
