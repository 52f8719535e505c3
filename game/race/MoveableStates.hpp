#pragma once
// The racer-side interfaces: movement and damage (implemented by Player), interaction (the track
// objects) and a bot brain (the bot drivers).
#include <cstdint>
#include <stdexcept>

#include "engine/core/Event.hpp"

namespace HC::Core {

class Player;

class MoveableStates {
public:
    enum class MovementState : int32_t {
        idle = 0,     // has not moved yet
        running = 1,  // announced on every movement step while active
        stopped = 2,  // out of play
    };
};

class IMoveable {
public:
    virtual ~IMoveable() = default;
    virtual MoveableStates::MovementState movementState() const = 0;
    virtual void set_movementState(MoveableStates::MovementState value) = 0;
    virtual float currentSpeed() const = 0;
    virtual void set_currentSpeed(float value) = 0;
    virtual float maxSpeed() const = 0;
    virtual void set_maxSpeed(float value) = 0;
    virtual engine::Event<MoveableStates::MovementState>& onMovementStateChanged() = 0;
    virtual engine::Event<float>& onSpeedChanged() = 0;

    virtual void SetSpeed(float speed) = 0;
    virtual void SetMovementState(MoveableStates::MovementState movementState) = 0;
    virtual void Movement() = 0;
    virtual bool isGrounded() = 0;
};

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual bool isDead() const = 0;
    virtual void set_isDead(bool value) = 0;
    virtual float currentHealth() const = 0;
    virtual void set_currentHealth(float value) = 0;
    virtual float maximumHealth() const = 0;
    virtual void set_maximumHealth(float value) = 0;
    virtual engine::Event<float>& onHealthChanged() = 0;
    virtual engine::Event<>& onDead() = 0;
    virtual engine::Event<>& onRevive() = 0;

    virtual void Dead() = 0;
    virtual void SetHealth(float hp) = 0;
};

// Thrown by the members an interactable kind does not support.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual bool isDone() const = 0;
    virtual engine::Event<>& onInteract() = 0;
    virtual engine::Event<Player*>& onInteractWithPlayer() = 0;
    virtual bool Interact() = 0;
    virtual bool Interact(Player* host) = 0;
};

class IArtificialBehavior {
public:
    virtual ~IArtificialBehavior() = default;
    virtual void InitializeAI() = 0;
};

}  // namespace HC::Core
