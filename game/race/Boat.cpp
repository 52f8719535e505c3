#include "game/race/Boat.hpp"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/Stage.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/Finish.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RunRecorder.hpp"
#include "game/race/UserInput.hpp"

using engine::ForceMode;
using engine::Mathf;
using engine::Physics;
using engine::Quaternion;
using engine::RigidbodyConstraints;
using engine::Time;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;
using HC::Core::CameraManager;
using HC::Core::Settings;
using HC::Core::TransformFollower;
using HC::Core::User;
using HC::Core::Utilities;

namespace {

int GroundMask() {
    return engine::LayerMask::GetMask({"Floor", "Water"});
}

// The effect belongs to the GameManager and is shared, so the callers here touch it for the
// person's boat and leave it alone for bots. The same goes for SetFOV.
void SetAccelerationFX(bool on) {
    if (GameManager* manager = GameManager::instance)
        if (manager->accelerationFX) manager->accelerationFX->gameObject()->SetActive(on);
}

void SetFOV(float value, float duration) {
    if (CameraManager* cameras = CameraManager::instance.get()) cameras->SetFOV(value, duration, false);
}

}  // namespace

void Boat::Awake() {
    WokenList().push_back(this);
}

void Boat::OnDestroy() {
    // The list holds raw pointers, so a boat has to leave it here or readers of Woken would follow
    // a dangling one.
    std::erase(WokenList(), this);
}

void Boat::Start() {
    boatCollider = GetComponent<engine::SphereCollider>();
    rotationLimit = Settings::GetSettings()->rotateLimit;
    Initialize(!isBot);
}

void Boat::AssignPlayer(bool) {
    MakeUser();
}

engine::Transform* Boat::CameraTarget() {
    if (!courseAxis) return transform();
    if (!cameraAnchor_) {
        engine::GameObject* anchor = engine::GameObject::Create("Camera Anchor", transform());
        anchor->transform()->set_localRotation(courseAxis->localRotation());
        cameraAnchor_ = anchor->transform();
    }
    return cameraAnchor_.get();
}

void Boat::PlaceCameraAnchor(const TrackFrame& here) {
    if (courseAxis && cameraAnchor_) cameraAnchor_->set_localRotation(courseAxis->localRotation());
    if (!cameraAnchor_) return;
    // How high up the wall the boat rides: none of it near the middle of the slide, all of it at the rim.
    const float half = std::max(0.5f, here.width * 0.5f);
    const float k =
        Mathf::Clamp01((std::fabs(courseLateral) / half - kWallLeanFrom) / (kWallLeanFull - kWallLeanFrom));
    const float lean = k * k * (3 - 2 * k);
    // The body never turns, so the pivot's local offset is a world offset.
    cameraAnchor_->set_localPosition(here.right() * (-courseLateral * kWallLeanIn * lean) +
                                     Vector3::up() * (kWallLeanUp * lean));
}

void Boat::Initialize(bool isPlayer) {
    Player::Initialize(isPlayer);
    const Settings* settings = Settings::GetSettings();
    // A bot's plate and rider, and every boat's dress (a bot's look draws from the shared generator
    // here, in this order, so a seed races the same).
    if (look) look->SetUp(*this);
    if (isBot) {
        transform()->set_localScale(transform()->localScale() * 1.3f);
    } else {
        User* session = User::instance.get();
        if (session && session->userInput)
            session->userInput->onDrag.Add(this, [this](bool isHold, Vector2 d) { OnDrag(isHold, d); });
        StartCoroutine(TileAnchorRoutine());
        upgrades = UpgradeEffects::FromStore();
    }
    SetSpeed(settings->maxMoveSpeed);
    if (rg) rg->set_constraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    if (User* session = User::instance.get()) session->onGameRunned.Add(this, [this] { OnRaceStart(); });
}

// Tells the course twice a second where the person's boat is, so that tile loading can follow it.
// The stage is looked up afresh on each round, so a replaced or absent stage is handled without
// restarting the routine.
engine::Routine Boat::TileAnchorRoutine() {
    while (true) {
        co_await engine::WaitForSeconds{0.5f};
        HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
        if (LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr)
            trace->UpdateAnchorForTilesLoad(transform()->position());
    }
}

void Boat::OnRaceStart() {
    raceStartTime_ = Time::time();
    raceStarted_ = true;
    if (rg) rg->set_constraints(RigidbodyConstraints::FreezeRotation);
    if (!isBot) SetCamera(true);
    // The bought start-speed upgrade: a short boost off the line.
    if (!isBot && upgrades.startSpeedBonus > 0)
        SpeedUp(UpgradeEffects::kStartBoostSeconds, 1 + upgrades.startSpeedBonus);
    onJump().Add(this, [this] { OnJumpReaction(); });
    onLand().Add(this, [this] { OnLandReaction(); });
    onDead().Add(this, [this] { OnDeadReaction(); });
}

// Needs to be called while the finger is off as well, since those calls count resetRotate up to
// kResetDelay. Crossing the limit starts the recentring once; after that the counter stays past it
// and nothing more happens until a hold sets it back to 0.
void Boat::OnDrag(bool isHold, Vector2 direction) {
    moveDirection = Vector3(direction.x, direction.y, 1);
    // Summed until the next physics step takes it: at 144 frames a second most frames have no step,
    // at 30 most have two, and every drag must count exactly once.
    pendingDrag_ += direction.x;
    if (isHold) {
        resetRotate = 0;
    } else if (resetRotate < kResetDelay) {
        resetRotate += Time::deltaTime();
        if (resetRotate >= kResetDelay) ResetRotation();
    }
}

void Boat::FixedUpdate() {
    UpdateShield();
    if (isDead()) return;
    if (rg && airDrag > 0) {
        if (waterDrag_ < 0) waterDrag_ = rg->drag();
        rg->set_drag(isGrounded() ? waterDrag_ : airDrag);
    }
    if (!isGrounded()) ApplyGravity();
    const Settings* settings = Settings::GetSettings();
    TiltToSurface(isGrounded() ? settings->rotateSpeedToSurface : settings->rotateSpeedToSurfaceAir);
    FlyTime();
    if (!RaceGoesOn()) return;
    Accelerate();
    FollowCourse();
    Steer();
    Movement();
    Scrape();
    User* session = User::instance.get();
    if (session && session->gameIsRunning && !isBot) CheckEenmy();
    WatchHeadway();
}

// The pull grows with time in the air along gravityCurve: 0.5 s into a maxGravityTime of 2 s reads
// the curve at 0.25. A zero maxGravityTime reads it at 1 instead of dividing by zero. The force is
// a speed added per step and is not scaled by the step's length, so changing the physics rate
// changes how fast boats fall.
void Boat::ApplyGravity() {
    const Settings* settings = Settings::GetSettings();
    timeInAir += Time::deltaTime();
    float t = settings->maxGravityTime > 0 ? timeInAir / settings->maxGravityTime : 1.0f;
    float g = settings->gravityCurve.Evaluate(t);
    if (rg) rg->AddForce(Vector3(0, -settings->gravityForce * g, 0), ForceMode::VelocityChange);
}

// The ray starts 5 m above the boat so that it still meets the surface from outside when the hull
// has sunk a little into it. When nothing is hit, the tilt and surfaceNormal_ keep their last
// values.
void Boat::TiltToSurface(float smooth) {
    if (!graphic) return;
    Vector3 up = transform()->up();
    engine::RaycastHit hit;
    if (!Physics::Raycast(transform()->position() + up * 5.0f, -up, hit, engine::Mathf::Infinity,
                          GroundMask()))
        return;
    // graphic's up onto the normal in world space, with the heading and steering yaw above it kept:
    // in graphic's own frame that is the world tilt seen through the yaw.
    Quaternion yaw = rotateAxis ? rotateAxis->rotation() : Quaternion::identity();
    surfaceNormal_ = hit.normal;
    // For example, a boat yawed 90 degrees to face +x on a normal leaning 10 degrees towards +x
    // gets a 10 degree nose-down pitch here, where the unconverted world tilt would have rolled it
    // sideways.
    Quaternion target =
        Quaternion::Inverse(yaw) * Quaternion::FromToRotation(Vector3::up(), hit.normal) * yaw;
    if (graphic->localRotation() == target) return;
    graphic->set_localEulerAngles(
        Utilities::SmoothDampEulerAngle(graphic->localEulerAngles(), target.eulerAngles(), refEuler, smooth));
}

void Boat::Accelerate() {
    const Settings* settings = Settings::GetSettings();
    const float step = settings->acceleration * Time::deltaTime();
    float speed = currentSpeed();
    // Both tests may act in one step, which keeps the speed from passing the limit: with a limit
    // of 10 and a step of 0.3, 9.9 rises to 10.2 and drops straight back to 9.9.
    if (speed < maxSpeed()) speed += step;
    if (speed > maxSpeed()) speed -= step;
    set_currentSpeed(speed);
    // Takes effect on the next step. The limit is half as high again in the air; after landing,
    // the excess speed is lost one step at a time and not all at once.
    set_maxSpeed(isGrounded() ? settings->maxMoveSpeed : 1.5f * settings->maxMoveSpeed);
}

void Boat::FollowCourse() {
    HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
    LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr;
    const TrackPath* path = trace ? trace->path.get() : nullptr;
    if (!path || path->frames().empty()) return;
    const Vector3 position = transform()->position();
    courseDistance = path->NearestDistance(position, courseDistance);
    const TrackFrame here = path->Sample(courseDistance);
    courseLateral = Vector3::Dot(position - here.position, here.right());
    const Vector3 heading = here.forward();
    const float yaw = std::atan2(heading.x, heading.z) * Mathf::Rad2Deg;
    // The water carries the boat round the bend: the body's velocity turns with the slide's heading,
    // so a resting finger follows the slide instead of drifting onto the outer wall while the
    // drag catches up with the turned hull.
    if (courseYawKnown_ && rg) {
        const float turn = Mathf::DeltaAngle(courseYaw_, yaw);
        rg->set_velocity(Quaternion::AngleAxis(turn, Vector3::up()) * rg->velocity());
    }
    courseYaw_ = yaw;
    courseYawKnown_ = true;
    // On the round wall gravity pulls the person's boat back down across the slide, as it would in a
    // tube: a boat that rode up the outer wall comes back, a resting finger settles in the middle.
    // Only the part across the course: the slope's pull along it is the drive's business. Bots hold
    // the lines their driver picks (pulled together they would bunch in the middle).
    if (rg && _isGrounded && !isBot) {
        const Vector3 g(0, -kSlideGravity, 0);
        const Vector3 along = g - surfaceNormal_ * Vector3::Dot(g, surfaceNormal_);
        const Vector3 right = here.right();
        rg->AddForce(right * (Vector3::Dot(along, right) * Time::deltaTime()), ForceMode::VelocityChange);
    }
    if (courseAxis) courseAxis->set_localRotation(Quaternion::Euler(0, yaw, 0));
    if (!isBot) PlaceCameraAnchor(here);
}

void Boat::Steer() {
    const Settings* settings = Settings::GetSettings();
    // Bots write a steering rate each tick; the person's finger gives a travel, taken once.
    const float input = isBot ? moveDirection.x : std::exchange(pendingDrag_, 0.0f);
    const float step = isBot ? Time::deltaTime() : kDragStep;
    // A fresh input ends the recentring, since both write horizontalValue and the tween would pull
    // against the finger.
    if (std::fabs(input) > 0.01f && resetRotation.IsActive()) resetRotation.Kill();
    horizontalValue = Mathf::Clamp(horizontalValue + input * settings->rotateSpeed * step, -1.0f, 1.0f);
    // What the boat turns by on this step is what a recorded run keeps, and what its replay feeds back.
    if (!isBot)
        if (RunRecorder* recorder = RunRecorder::instance.get()) recorder->SteerStep(*this, horizontalValue);
    // Maps -1..1 to 0..1 between the two limits. With limits of -45 and 45, a value of 0.5 gives a
    // fraction of 0.75 and a yaw of 22.5 degrees. A value of 0 means straight ahead only while the
    // limits are symmetric.
    const float fraction = (horizontalValue + 1.0f) / 2.0f;
    horizontalRotation =
        Mathf::LerpAngle(static_cast<float>(rotationLimit.x), static_cast<float>(rotationLimit.y), fraction);
    if (rotateAxis) {
        float yaw = Utilities::SmoothDampAngle(rotateAxis->localEulerAngles().y, horizontalRotation,
                                               _rotationRef, 0.02f);
        rotateAxis->set_localEulerAngles(Vector3(0, yaw, 0));
    }
    // The camera rolls against the steering, from speedZRotate at full left to its negative at
    // full right, and is level at the middle fraction of 0.5.
    if (!isBot)
        if (CameraManager* cameras = CameraManager::instance.get())
            cameras->rotateZ = Mathf::Lerp(settings->speedZRotate, -settings->speedZRotate, fraction);
}

bool Boat::RaceGoesOn() const {
    const User* session = User::instance.get();
    if (!session) return false;
    if (session->gameIsRunning) return true;
    // The field races on to the line after the person's race ended, won or lost: the finish screen
    // shows rivals arriving. A pause stops everyone.
    return isBot && session->gameStarted && (session->gameWinned || session->gameFailed);
}

void Boat::Movement() {
    if (!isActiveAndNotDead(false) || !RaceGoesOn()) return;
    if (canMove && rg && graphic) {
        // A speed added on each physics step: a current speed of 10 with both factors at 1 and
        // moveDirection.z at 1 gives 0.5. As graphic's forward includes the tilt, the push runs
        // along the slope and not into it.
        Vector3 push = graphic->forward() *
                       (currentSpeed() * boatSpeedMultiplier * moveDirection.z / 20.0f * boatSpeedCoeff);
        rg->AddForce(push, ForceMode::VelocityChange);
    }
    SetMovementState(MovementState::running);
}

// Eases from the value held at the call, so a recentring that starts mid-turn has no jump. Any
// earlier one is stopped first, leaving a single tween to write horizontalValue.
void Boat::ResetRotation() {
    if (horizontalValue == 0) return;
    if (resetRotation.IsActive()) resetRotation.Kill();
    const float start = horizontalValue;
    resetRotation = Tweens::Value(0, 1, kResetTime, [this, start](float t) {
                        horizontalValue = Mathf::LerpUnclamped(start, 0, t);
                    }).SetTarget(this);
}

// The boost rises over 0.3 s, holds until duration, then falls over another 0.3 s, so a 3 s boost
// ends at 3.3 s and isBoosted stays true until then. A new call replaces a running boost and ramps
// from 1 again. The duration should be at least 0.3, or the rise and the fall would write the
// multiplier at the same time.
void Boat::SpeedUp(float duration, float speedMultiplier) {
    if (!isBot) {
        SetFOV(Settings::GetSettings()->speedUpFov, 0.3f);
        SetAccelerationFX(true);
    }
    if (speedUpSeque.IsActive()) speedUpSeque.Kill();
    isBoosted = true;
    auto setMultiplier = [this](float v) { boatSpeedMultiplier = v; };
    engine::Sequence sequence = Tweens::CreateSequence();
    sequence.Insert(0, Tweens::Value(1, speedMultiplier, 0.3f, setMultiplier));
    if (!isBot) {
        sequence.InsertCallback(duration, [] { SetFOV(90, 0.5f); });
        sequence.InsertCallback(duration, [] { SetAccelerationFX(false); });
    }
    sequence.Insert(duration, Tweens::Value(speedMultiplier, 1, 0.3f, setMultiplier));
    sequence.OnComplete([this] { isBoosted = false; }).SetTarget(this);
    speedUpSeque = sequence;
}

void Boat::StopSpeedUp() {
    if (!isBoosted) return;
    // The sequence has to go before the ease back to 1 begins, or its remaining steps would still
    // write the multiplier and the field of view.
    speedUpSeque.Kill();
    Tweens::Value(boatSpeedMultiplier, 1, 0.3f, [this](float v) { boatSpeedMultiplier = v; }).SetTarget(this);
    if (!isBot) {
        SetFOV(90, 0.3f);
        SetAccelerationFX(false);
    }
    isBoosted = false;
}

void Boat::SetCamera(bool enable, bool instantly) {
    CameraManager* cameras = CameraManager::instance.get();
    TransformFollower* follower = cameras ? cameras->userCamera.get() : nullptr;
    if (follower) {
        follower->set_enabled(false);
        engine::Ref<TransformFollower> followerRef = follower;
        if (enable) {
            follower->ChangePositionMode(TransformFollower::PositionMode::localMode);
            follower->ChangeRotationMode(TransformFollower::RotationMode::inheritMode);
            follower->positionOffset = Vector3(0, 0.76f, -0.52f);
            follower->eulerOffset = Vector3(5, 0.2f, 0);
            engine::Ref<Boat> self = this;
            if (instantly) {
                // Stops a swing still under way, then sits exactly where the follow puts it.
                follower->StopAnimation();
                follower->ForceUpdate();
                if (engine::Transform* target = CameraTarget())
                    follower->transform()->set_rotation(
                        Quaternion::Euler(target->eulerAngles() + follower->eulerOffset));
                if (look) look->Onboard();
                follower->set_enabled(true);
                engine::Haptics::Medium();
                return;
            }
            follower->ContiniousAnimate(
                1, engine::Ease::InOutSine, TransformFollower::AnimateType::PositionAndRotation,
                [self, followerRef] {
                    if (Boat* boat = self.get())
                        if (boat->look) boat->look->Onboard();
                    if (followerRef) followerRef->set_enabled(true);
                },
                false, TransformFollower::None, TransformFollower::None);
        } else {
            follower->ChangePositionMode(TransformFollower::PositionMode::worldMode);
            follower->ChangeRotationMode(TransformFollower::RotationMode::lookAtMode);
            follower->positionOffset = Vector3(5, 5, -5);
            follower->eulerOffset = Vector3(0, 0, 0);
            follower->ContiniousAnimate(
                2, engine::Ease::InOutSine, TransformFollower::AnimateType::PositionAndRotation,
                [followerRef] {
                    if (followerRef) followerRef->set_enabled(true);
                },
                false, TransformFollower::None, TransformFollower::None);
        }
    }
    engine::Haptics::Medium();
}

// Measured along z and not along the riding line: with the finish at z = 800, a boat at z = 200
// has done 0.25 however much the slide bends. The result stays at 0 behind the origin and at 1
// beyond the finish.
float Boat::PlayerProgress() {
    Finish* finish = Finish::instance;
    if (!finish) return 0;
    return Mathf::Clamp01(
        Mathf::InverseLerp(0, finish->transform()->position().z, transform()->position().z));
}
