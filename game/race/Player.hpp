#pragma once
// The base of every racer, the person's boat and the bots': its rigid body, movement state, speed
// pair, health pair, ground probe and air time, and its death. Player::user is the racer the person
// controls; everything that measures "the player" measures against it.
#include <optional>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "game/race/MoveableStates.hpp"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

class Ragdoll;

namespace HC::Core {

class Player : public engine::Behaviour, public IMoveable, public IDamageable {
public:
    using MovementState = MoveableStates::MovementState;

    static inline engine::Ref<Player> user;

    engine::Ref<engine::Rigidbody> rg;
    engine::Ref<engine::Collider> playerCollider;  // may be absent
    engine::Ref<engine::Transform> graphic;
    engine::Ref<Ragdoll> ragdoll;  // may be absent
    // The bot brain (an IArtificialBehavior); no race code reads it.
    engine::Ref<engine::Behaviour> AIBehaviour;
    engine::Ref<engine::Transform> checkGroundPivot;
    bool isBot = false;
    std::string nickname;
    bool canMove = true;
    bool canRotate = true;
    // x: steering input; y: not read by the race; z: throttle (1 for the person, 0..1 for bots).
    engine::Vector3 moveDirection;
    bool _isGrounded = false;

    // Radius of the ground probe at checkGroundPivot, metres.
    static constexpr float kGroundProbeRadius = 0.1f;
    // Off the ground this long (seconds) counts as a flight.
    static constexpr float kJumpTime = 0.2f;
    // A dead bot's object is destroyed this long after its death.
    static constexpr float kBotDestroyDelay = 10.0f;

    MovementState movementState() const override { return movementState_; }
    void set_movementState(MovementState value) override { movementState_ = value; }
    float currentSpeed() const override { return currentSpeed_; }
    void set_currentSpeed(float value) override { currentSpeed_ = value; }
    float maxSpeed() const override { return maxSpeed_; }
    void set_maxSpeed(float value) override { maxSpeed_ = value; }
    bool isDead() const override { return isDead_; }
    void set_isDead(bool value) override { isDead_ = value; }
    float currentHealth() const override { return currentHealth_; }
    void set_currentHealth(float value) override { currentHealth_ = value; }
    float maximumHealth() const override { return maximumHealth_; }
    void set_maximumHealth(float value) override { maximumHealth_ = value; }
    engine::Event<MovementState>& onMovementStateChanged() override { return onMovementStateChanged_; }
    engine::Event<float>& onSpeedChanged() override { return onSpeedChanged_; }
    engine::Event<float>& onHealthChanged() override { return onHealthChanged_; }
    engine::Event<>& onDead() override { return onDead_; }
    engine::Event<>& onRevive() override { return onRevive_; }
    engine::Event<>& onJump() { return onJump_; }
    engine::Event<>& onLand() { return onLand_; }

    // With isPlayer, AssignPlayer(true).
    virtual void Initialize(bool isPlayer);
    // maxSpeed = speed, currentSpeed = 0, then onSpeedChanged(speed).
    void SetSpeed(float speed) override;
    // Brakes: currentSpeed drops by value, never below 0.
    virtual void ChangeCurrentSpeed(float value);
    // Stores the state and announces it (also when it did not change).
    void SetMovementState(MovementState state) override;
    void Movement() override;
    // A fresh probe on every call: a small sphere at checkGroundPivot against "Floor" and "Water".
    bool isGrounded() override;
    // Once per physics step: counts time off the ground and raises onJump / onLand.
    virtual float FlyTime();
    void Dead() override;
    // What ended the racer, for race reports and balancing ("punched", "deadly", "sea"); empty while alive
    // or when nothing named it.
    std::string deathCause;
    // Makes this racer Player::user and points the user camera at it.
    virtual void AssignPlayer(bool enableCamera);
    // What the user camera follows for this racer: its own transform unless it has a better one.
    virtual engine::Transform* CameraTarget();
    // False when dead or stopped; otherwise true, or, when asked to consider the game, whether the race runs.
    virtual bool isActiveAndNotDead(bool condiderGameConditions);
    void SetHealth(float hp) override;
    // 100 for a plain racer; a boat answers its fraction of the course.
    virtual float PlayerProgress();

protected:
    // Makes this racer Player::user and the focus of the level's near-spawn groups.
    void MakeUser();

private:
    MovementState movementState_ = MovementState::idle;
    float currentSpeed_ = 0;
    float maxSpeed_ = 0;
    bool isDead_ = false;
    float currentHealth_ = 100;
    float maximumHealth_ = 100;
    engine::Event<MovementState> onMovementStateChanged_;
    engine::Event<float> onSpeedChanged_;
    engine::Event<float> onHealthChanged_;
    engine::Event<> onDead_;
    engine::Event<> onRevive_;
    engine::Event<> onJump_;
    engine::Event<> onLand_;
    float flyTime = 0;
    bool isJumping = false;
};

}  // namespace HC::Core
