#pragma once
// A collectable key on the track: spins, bobs and glows until the person's boat touches it.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/race/MoveableStates.hpp"

class Key : public engine::Behaviour, public HC::Core::IInteractable {
public:
    engine::Ref<engine::ParticleSystem> pickupSfx;
    engine::Ref<engine::Transform> keySfx;
    // Raised on every pick-up; the keys bar of the scene counts them for the race under way.
    static inline engine::Event<> onPickedUp;

    // Plays the pickup effect, hides the key, counts it and plays "key_pickUp".
    bool Interact() override;
    bool isDone() const override;
    engine::Event<>& onInteract() override;
    engine::Event<HC::Core::Player*>& onInteractWithPlayer() override;
    bool Interact(HC::Core::Player* host) override;

    void Awake() override;
    // The level's choice of pickup: the person's boat touching the key.
    void OnTriggerEnter(engine::Collider* other) override;
};
