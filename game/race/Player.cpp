/*
 * Keeps a racer's speed, health, flight and life state and announces changes through events.
 * Movement turns the current speed and throttle into body velocity, while FlyTime turns ground
 * probes into jump and land events. Movement and Dead both pass through isActiveAndNotDead first,
 * so a dead or stopped racer neither drives nor dies again.
 */
#include "game/race/Player.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/core/User.hpp"
#include "game/levels/DynamicObjectsEditor.hpp"
#include "game/race/Ragdoll.hpp"

using engine::LayerMask;
using engine::Physics;
using engine::Vector3;

namespace HC::Core {

void Player::Initialize(bool isPlayer) {
    if (isPlayer) AssignPlayer(true);
}

void Player::MakeUser() {
    user = this;
    // The level's near-spawn groups follow the person's racer.
    DynamicObjectsEditor::focus = transform();
}

void Player::AssignPlayer(bool enableCamera) {
    MakeUser();
    CameraManager* cameras = CameraManager::instance.get();
    if (!cameras || !cameras->userCamera) return;
    cameras->userCamera->set_enabled(enableCamera);
    cameras->userCamera->SetTarget(CameraTarget(), TransformFollower::InitialUpdateType::UpdateInstantly);
}

engine::Transform* Player::CameraTarget() {
    return transform();
}

void Player::SetSpeed(float speed) {
    maxSpeed_ = speed;
    // Movement multiplies by this, so the racer stands still until its current speed is raised
    // separately.
    currentSpeed_ = 0;
    onSpeedChanged_.Invoke(speed);
}

void Player::ChangeCurrentSpeed(float value) {
    currentSpeed_ = std::max(currentSpeed_ - value, 0.0f);
}

void Player::SetMovementState(MovementState state) {
    movementState_ = state;
    onMovementStateChanged_.Invoke(state);
}

bool Player::isActiveAndNotDead(bool condiderGameConditions) {
    if (isDead_ || movementState_ == MovementState::stopped) return false;
    if (!condiderGameConditions) return true;
    User* session = User::instance.get();
    // Without a session the race counts as not running.
    return session && session->gameIsRunning;
}

bool Player::isGrounded() {
    // Cleared first, so a racer without a pivot reads as airborne.
    _isGrounded = false;
    if (checkGroundPivot)
        _isGrounded = Physics::CheckSphere(checkGroundPivot->position(), kGroundProbeRadius,
                                           LayerMask::GetMask({"Floor", "Water"}));
    return _isGrounded;
}

float Player::FlyTime() {
    if (isGrounded()) {
        // Only a flight that raised onJump raises onLand; a shorter hop just resets the timer.
        if (isJumping) {
            isJumping = false;
            onLand_.Invoke();
        }
        flyTime = 0;
        return 0;
    }
    flyTime += engine::Time::deltaTime();
    if (flyTime >= kJumpTime && !isJumping) {
        // Set first: a handler that probes again must not see a second jump.
        isJumping = true;
        onJump_.Invoke();
    }
    return flyTime;
}

void Player::Dead() {
    if (!isActiveAndNotDead(false)) return;
    // Set before the ragdoll and the handlers run, so a nested call to Dead returns at the guard.
    isDead_ = true;
    if (ragdoll) ragdoll->EpicRagdoll(this, false);
    if (isBot) engine::Object::Destroy(gameObject(), kBotDestroyDelay);
    onDead_.Invoke();
    engine::Log::Debug("Death");
}

void Player::Movement() {
    if (!isActiveAndNotDead(true)) return;
    if (canMove && rg) {
        // Speed 20 at throttle 0.5 gives 10 along forward; the body's own vertical velocity is
        // kept, so falls and jumps carry on.
        Vector3 v = transform()->forward() * currentSpeed_ * moveDirection.z;
        rg->set_velocity(Vector3(v.x, rg->velocity().y, v.z));
    }
    SetMovementState(MovementState::running);
}

void Player::SetHealth(float hp) {
    // With a maximum of 100, 120 is stored as 100 and -5 as 0. Reaching 0 does not call Dead here.
    currentHealth_ = engine::Mathf::Clamp(hp, 0.0f, maximumHealth_);
    onHealthChanged_.Invoke(hp);
}

float Player::PlayerProgress() {
    return 100;
}

}  // namespace HC::Core
