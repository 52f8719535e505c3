#pragma once
// How a boat looks, the person's and every bot's: the rider's body, helmet and first-person hands, the
// hull, a bot's name plate, the wake, landing splash and waiting effects, the rider's animations, the
// splashes of a wreck reaching the water and the blink of a shielded boat. It sits next to the Boat on
// the same object and follows what the boat does (the race's start and end, flights, death, revive,
// shield); the boat drives, it never draws.
//
// Every boat is dressed the same way, once, when it is set up: through its dresser, which the code that
// builds the boat chooses (the player's from what the shop and the tools collection have on, a bot's
// from the settings' bot looks).
#include <functional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class Renderer;
namespace ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class Boat;
class BoatLook;
class NamePlate;

// Puts a look on a boat: materials, models, worn parts. Called once, when the boat is set up.
using BoatDresser = std::function<void(BoatLook& look)>;

class BoatLook : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> hands;
    engine::Ref<engine::GameObject> stickman;
    engine::Ref<engine::GameObject> helmet;
    engine::Ref<engine::GameObject> curBoat;
    engine::Ref<engine::ui::CanvasGroup> nameHolder;
    engine::Ref<engine::ui::Text> botName;
    engine::Ref<engine::ui::Image> flag;
    // The plate's own behaviour: fading, screen room, hiding under the result screens (bots only).
    engine::Ref<NamePlate> namePlate;
    engine::Ref<engine::ParticleSystem> waterTrail;
    engine::Ref<engine::ParticleSystem> waterLand;
    engine::Ref<engine::ParticleSystem> idleFX;
    // The rider's animator.
    engine::Ref<engine::Animator> anim;
    bool idleAction = false;
    float actionTimer = 0;
    float actionPlayTime = 0;
    bool nameHiden = false;
    float _forwardAnimRefValue = 0;
    // Splash already played for rider / hull after a wreck.
    bool ragdollDrowned = false;
    bool boatDrowned = false;
    // After the boat died on a deadly obstacle: the first contact point (world).
    engine::Event<engine::Vector3> onDeadlyHit;
    // Who dresses this boat; none leaves the colours it was built with.
    BoatDresser dresser;

    // Bots farther than this from the person's boat are not drawn; their plates fade beyond kNameDistance.
    static constexpr float kCullDistance = 250;
    static constexpr float kNameDistance = 80;
    // The game camera closer than this (metres) to the person's rider's helmet hides the rider.
    static constexpr float kRiderClearance = 1.3f;

    // The bots' dresser: SetColors.
    static BoatDresser BotDresser();

    // The boat this look belongs to (null before it is set up).
    Boat* boat() const;

    // Called by the boat when it is set up: a bot's plate and rider, and the dresser for every boat.
    void SetUp(Boat& boat);
    // The dresser's look on the boat.
    void Dress();
    // One of the settings' bot looks, drawn at random: what the bots are dressed in (BotDresser).
    void SetColors();
    void SetName();
    void NameFollow();
    void SetWaterTrail(bool enable);
    void StartIdleAction(int idleNum);
    // The onboard view is in place: the rider's own body and helmet go, the first-person hands show.
    void Onboard();

    void Update() override;
    void FixedUpdate() override;

private:
    void OnRaceStart();
    void OnJump();
    void OnLand();
    void OnWreck();
    void OnRevive();
    void DistanceCulling(float distance);
    void HideRiderFromCamera();
    void Blink();
    void EndBlink();
    void DrowningCheck();
    void Splash(engine::Vector3 position);

    engine::Ref<Boat> boat_;
    // The renderers that blink while the boat is shielded, with their own on/off state to go back to.
    struct BlinkPart {
        engine::Ref<engine::Renderer> renderer;
        bool wasOn;  // its own state, to go back to
        bool setOn;  // what the blink last set: a part someone else switched since is left alone
    };
    std::vector<BlinkPart> blink_;
    bool blinking_ = false;
};
