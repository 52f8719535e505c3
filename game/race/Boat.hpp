#pragma once
// The racer on the water slide, the person's and every bot's. The root body never rotates while the
// boat lives: courseAxis turns with the slide's heading where the boat is, rotateAxis under it
// carries the steering yaw and graphic, under that, the tilt to the water; the driving direction is
// graphic's forward. So a steering value of 0 follows the slide through its bends and steering
// chooses a line across it. Drives by a velocity change every physics step, bounded by
// the body's drag; flies with its own gravity; takes timed speed-ups. The second half of the class
// (BoatContacts.cpp) is what happens on contact: punches, ramp flights, bounces and death.
// How the boat looks (rider, hull, plate, effects, animations) is its BoatLook, told what happens.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector2Int.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/tween/Tween.hpp"
#include "game/core/Upgrade.hpp"
#include "game/levels/TrackPath.hpp"
#include "game/race/Player.hpp"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

class BoatLook;

class Boat : public HC::Core::Player {
public:
    // How it looks; absent on a bare boat, which then draws nothing of its own.
    engine::Ref<BoatLook> look;
    // Heading pivot: its yaw is the slide's heading where the boat is (identity off a course). The
    // camera rides it, so the view turns with the slide but not with every steering twitch.
    engine::Ref<engine::Transform> courseAxis;
    engine::Ref<engine::Transform> rotateAxis;
    bool isBoosted = false;
    engine::Ref<engine::Collider> boatCollider;
    float boatSpeedMultiplier = 1;
    float boatSpeedCoeff = 1;
    engine::Vector2Int rotationLimit;
    bool trampolineReached = false;
    float resetRotate = 0;
    float horizontalValue = 0;
    float horizontalRotation = 0;
    float _rotationRef = 0;
    engine::Tween resetRotation;
    float timeInAir = 0;
    engine::Vector3 refEuler;
    std::array<engine::Collider*, 10> colliders{};
    engine::Sequence speedUpSeque;
    // Where the boat is on the course: metres along the riding line and metres right of it,
    // refreshed every physics step while it lives (0 off a course).
    float courseDistance = 0;
    float courseLateral = 0;
    // Whether the two above have been measured on a course yet.
    bool onCourse() const { return courseYawKnown_; }

    // The finger has been off this long (seconds) when the steering starts to recentre, over kResetTime.
    static constexpr float kResetDelay = 0.3f;
    static constexpr float kResetTime = 0.35f;
    // The steering range of a ramp flight, degrees.
    static constexpr int kFlightRotationLimit = 30;
    // The steering value moves by rotateSpeed x kDragStep per viewport width the finger travels,
    // whatever the frame rate (the feel of one 50 Hz step per drag).
    static constexpr float kDragStep = 0.02f;
    // Gravity's pull down the slide's round wall (m/s^2), while on the water.
    static constexpr float kSlideGravity = 9.81f;
    // The game camera's lean on the wall: from this fraction of the half width out from the middle, to
    // all of it at the second; then it sits this fraction of the way back to the middle and this high
    // above the boat (metres).
    static constexpr float kWallLeanFrom = 0.35f;
    static constexpr float kWallLeanFull = 0.85f;
    static constexpr float kWallLeanIn = 0.45f;
    static constexpr float kWallLeanUp = 0.6f;

    // The hull's drag off the water (0: the body's own drag, as on the water). A bot group's slicker
    // hulls keep every hull's drag in flight, so a faster field does not fly further off the ramps.
    float airDrag = 0;

    // What the player's bought upgrades do in this race (all zero for bots).
    UpgradeEffects upgrades;
    static constexpr float kLandingBoostSeconds = 3;
    // How long the boost after a ramp landing lasts for this boat.
    float LandingBoostSeconds() const {
        return kLandingBoostSeconds + (isBot ? 0 : upgrades.rampBoostSeconds);
    }

    void SpeedUp(float duration, float speedMultiplier);
    void StopSpeedUp();
    void ResetRotation();

    void Initialize(bool isPlayer) override;
    void Movement() override;
    void AssignPlayer(bool enableCamera) override;
    // The heading pivot (the root when there is none).
    engine::Transform* CameraTarget() override;
    float PlayerProgress() override;

    // Contacts (BoatContacts.cpp).
    void CheckEenmy();
    void Punch(Boat* bot);
    static engine::Vector3 GetRandomCircle();
    void IgnoreWallCollision(bool state);
    void RotationLimit(bool state);
    void DeadFromGround();
    // A bought revive (BoatRevive.cpp): whole again on the last safe point behind the crash (SafePoints
    // on the boat), held still for holdSeconds of game time. False when alive or with no point known.
    bool Revive(float holdSeconds);

    // Mistakes cost time: a knock on a bouncer or a buoy, a scrape along the slide's wall, a crooked
    // landing after a ramp flight. Raised as each happens (the sounds and the player's haptics follow).
    enum class Knock { Bouncer, Buoy, Wall, Landing };
    engine::Event<Knock> onKnock;
    // A scrape along the wall sheds this share of the person's speed down the slide per second of
    // contact. Bots ride the walls as their driver steers them (it feels for obstacles, not walls) and
    // are not held back there: the scrape is the player's lesson in steering.
    static constexpr float kScrapeDrag = 1.5f;
    // Contact breaks shorter than this (seconds) are one scrape.
    static constexpr float kScrapeGap = 0.3f;
    // A ramp flight comes down crooked when the hull points further than kCrookedYaw degrees from the
    // slide's heading, or lands further up the round wall than kCrookedReach of the half width: the
    // hull digs in, keeping kCrookedKeep of its speed and drive, and the landing boost is lost. The
    // person's boat only: a bot's driver steers it outwards in the air.
    static constexpr float kCrookedYaw = 12;
    static constexpr float kCrookedReach = 0.6f;
    static constexpr float kCrookedKeep = 0.55f;
    // Whether touching down now would be crooked.
    bool CrookedLanding() const;

    // Nobody stays trapped (BoatRescue.cpp). A boat that gains no headway down the course for
    // kStuckSeconds while it drives (wedged on a bouncer, a buoy or a wall, or beached off the slide)
    // is put back on the slide at the nearest clear place behind where it stuck, facing down the
    // course, and shielded for kShieldSeconds.
    static constexpr float kStuckSeconds = 3;
    // Metres past the furthest point reached that count as headway: a boat thrown back by a bouncer has
    // made none until it is past the place it was thrown from.
    static constexpr float kHeadway = 1;
    // While shielded a boat passes through deadly blocks, bouncers and buoys, cannot be punched and
    // punches nobody, and blinks. The shield holds on past its time while an obstacle is still around
    // the boat.
    static constexpr float kShieldSeconds = 2;
    // The rescued boat leaves its place at this speed (m/s) down the course.
    static constexpr float kRescueSpeed = 8;
    // No punch lands before the race has run this long (game seconds): the field is still leaving the
    // line, some of it within reach of the player.
    static constexpr float kPunchFreeStart = 1.5f;
    // Rescues so far in this race.
    int rescues = 0;
    // Raised right after a rescue has put the boat back.
    engine::Event<> onRescued;
    // Puts the boat back behind where it is now and shields it; false when dead or off a course.
    bool Rescue();
    // Shields the boat for `seconds` (from now; a running shield is lengthened, never shortened).
    void Shield(float seconds);
    bool IsShielded() const { return shielded_; }

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

    // Every boat that has been active and is not destroyed: the only boats whose colliders can be in
    // the physics world. In no set order.
    static const std::vector<Boat*>& Woken() { return WokenList(); }
    // A rival's colliders lie within this of its position, and the punch box's within this of its centre
    // (metres, with room to spare): farther than the sum, a rival cannot be in the box.
    static constexpr float kPunchReach = 6.0f;

private:
    void OnRaceStart();
    void OnDrag(bool isHold, engine::Vector2 direction);
    // The onboard view (enable) or the view of the wreck; `instantly` puts the onboard camera in place
    // at once instead of swinging it in.
    void SetCamera(bool enable, bool instantly = false);
    // The course pivot turned to the slide's heading at the place nearest to `position`, and the
    // course bookkeeping taken from there (a revive, BoatRevive.cpp).
    void FaceDownTheCourse(engine::Vector3 position);
    // What the game camera follows: a pivot that turns with the course's heading like the course pivot
    // and sits where the boat is, except high on the wall, where it leans in towards the slide's middle
    // and up, so the view follows the course rather than the hull riding the wall.
    void PlaceCameraAnchor(const TrackFrame& here);
    engine::Ref<engine::Transform> cameraAnchor_;
    void ApplyGravity();
    void TiltToSurface(float smooth);
    void Accelerate();
    void Steer();
    void FollowCourse();
    // Whether this boat drives now: while the race runs, and for bots also after the person's race
    // ended.
    bool RaceGoesOn() const;
    engine::Routine TileAnchorRoutine();

    void OnJumpReaction();
    void OnLandReaction();
    void OnDeadReaction();
    // Headway and shield bookkeeping, every physics step (BoatRescue.cpp).
    void WatchHeadway();
    void UpdateShield();
    void EndShield();

    // The finger's sideways travel since the last physics step (viewport widths).
    float pendingDrag_ = 0;
    // The course heading the body's velocity was last turned to (degrees).
    float courseYaw_ = 0;
    bool courseYawKnown_ = false;
    // A wall contact reported since the last physics step, and when the last one was.
    bool wallContact_ = false;
    float lastWallContact_ = -1000;
    void OnWallContact();
    void Scrape();
    // Game time of the race start (the first punch may land kPunchFreeStart later).
    float raceStartTime_ = 0;
    bool raceStarted_ = false;
    // Headway watch: the furthest point down the course reached, and for how long no more was made.
    float furthest_ = 0;
    float noHeadway_ = 0;
    bool watching_ = false;
    // Shield: until when, and the obstacle colliders whose contacts with this boat are switched off.
    bool shielded_ = false;
    float shieldUntil_ = 0;
    std::vector<engine::Ref<engine::Collider>> shieldIgnored_;
    // The body's drag on the water, read at the first step that tells the two apart.
    float waterDrag_ = -1;
    // The water's normal under the boat, from the last surface probe.
    engine::Vector3 surfaceNormal_ = engine::Vector3::up();
    // Never destroyed: a scene torn down while the program exits may still remove its boats from it.
    static std::vector<Boat*>& WokenList() {
        static auto* list = new std::vector<Boat*>();
        return *list;
    }
};
