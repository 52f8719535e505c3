#pragma once
// The finish line: the person's boat crossing its trigger wins the level, once. Bots crossing it
// change nothing.
#include "engine/core/Behaviour.hpp"
#include "game/race/MoveableStates.hpp"

class Finish : public engine::Behaviour, public HC::Core::IInteractable {
public:
    // The level's finish line; boats measure their progress against its z.
    static inline engine::Ref<Finish> instance;

    bool isDone() const override { return done_; }
    void set_isDone(bool value) { done_ = value; }
    // Wins the level unless that already happened here.
    bool Interact() override;
    engine::Event<>& onInteract() override;
    engine::Event<HC::Core::Player*>& onInteractWithPlayer() override;
    bool Interact(HC::Core::Player* host) override;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool done_ = false;
};
