/*
 * Dresses a boat and animates its rider, trail, name and wreck, without ever steering the boat.
 * SetUp ties the look to one boat and listens for the race start; that start then hooks the boat's
 * jump, land, death and revive events, which switch animation flags, the water trail and body
 * parts. Update polls what has no event: idle actions, distance to the person, the shield's
 * blinking and the steering values fed to the animator. FixedUpdate watches a dead boat until its
 * hull and its rider have each splashed once. SetUp has to run first, since most methods do
 * nothing while the boat reference is empty.
 */
#include "game/race/BoatLook.hpp"

#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/Database.hpp"
#include "game/core/Names.hpp"
#include "game/core/Settings.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"
#include "game/race/Boat.hpp"
#include "game/race/NamePlate.hpp"
#include "game/race/Ragdoll.hpp"
#include "game/race/SkinLibrary.hpp"

using engine::LayerMask;
using engine::Physics;
using engine::Time;
using engine::Tweens;
using engine::Vector3;
using HC::Core::CameraManager;
using HC::Core::Settings;
using HC::Core::User;

namespace {

// Blinks of a shielded boat per second (each one off and on).
constexpr float kBlinkRate = 5;

// An empty reference is passed over, so callers may name parts that this boat was not given.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

// The boat reference is stored before dressing because SetColors reaches the ragdoll through it.
void BoatLook::SetUp(Boat& boat) {
    boat_ = &boat;
    if (boat.isBot) {
        SetName();
        Dress();
        // Whole-number ranges leave out their upper end, so this draws 0 or 1 and about half the
        // bots get the alternative animations. If that controller isn't found, the bot keeps the
        // one it has.
        if (engine::Random::Range(0, 2) == 1 && anim)
            if (auto alternative =
                    engine::RuntimeAnimatorController::Find(Settings::GetSettings()->botsAnimController))
                anim->runtimeAnimatorController = alternative;
        // Each bot draws its own first wait, so the field's idle actions do not all fall together.
        actionPlayTime = engine::Random::Range(2.0f, 4.0f);
        Show(helmet, true);
        Show(stickman, true);
    } else {
        Dress();
    }
    // Without a session nothing is hooked here, and since the boat's own events are hooked from
    // OnRaceStart, the look would not react to those either.
    if (User* session = User::instance.get()) {
        session->onGameRunned.Add(this, [this] { OnRaceStart(); });
        session->onGameFinished.Add(this, [this] {
            if (waterTrail) waterTrail->Stop();
        });
    }
}

Boat* BoatLook::boat() const {
    return boat_.get();
}

// With no dresser set, the boat keeps the materials it already wears.
void BoatLook::Dress() {
    if (dresser) dresser(*this);
}

// The function captures nothing and works on the look it is handed, so one copy can serve any
// number of boats.
BoatDresser BoatLook::BotDresser() {
    return [](BoatLook& look) { look.SetColors(); };
}

void BoatLook::OnRaceStart() {
    Boat* boat = boat_.get();
    if (!boat) return;
    if (anim) anim->SetTrigger("move");
    if (waterTrail) waterTrail->Play();
    if (idleFX) idleFX->Stop();
    // Lets Update begin counting towards the first idle action.
    idleAction = true;
    // From the start on, as the boat's own reactions: flights before it (settling onto the water at the
    // line) leave the look alone.
    boat->onJump().Add(this, [this] { OnJump(); });
    boat->onLand().Add(this, [this] { OnLand(); });
    boat->onDead().Add(this, [this] { OnWreck(); });
    boat->onRevive().Add(this, [this] { OnRevive(); });
}

void BoatLook::OnJump() {
    if (anim) anim->SetBool("fly", true);
    if (waterTrail) waterTrail->Stop();
}

void BoatLook::OnLand() {
    if (anim) anim->SetBool("fly", false);
    if (waterLand) waterLand->Play();
    if (waterTrail) waterTrail->Play();
}

// Blinking is ended first, so that the wreck's renderers get their own states back at once instead
// of at the next Update.
void BoatLook::OnWreck() {
    EndBlink();
    if (waterTrail) waterTrail->Stop();
    Show(helmet, false);
    if (Boat* boat = boat_.get(); boat && !boat->isBot) Show(hands, false);
}

// The splash flags are cleared so that a second wreck in the same race can splash again.
void BoatLook::OnRevive() {
    boatDrowned = false;
    ragdollDrowned = false;
    if (waterTrail) waterTrail->Play();
}

// Hiding the stickman also ends the camera test: HideRiderFromCamera returns early once it is
// inactive.
void BoatLook::Onboard() {
    Show(helmet, false);
    Show(stickman, false);
    Show(hands, true);
}

void BoatLook::SetWaterTrail(bool enable) {
    if (!waterTrail) return;
    if (enable)
        waterTrail->Play();
    else
        waterTrail->Stop();
}

void BoatLook::Update() {
    Boat* boat = boat_.get();
    if (!boat) return;
    const float dt = Time::deltaTime();
    if (idleAction) {
        actionTimer += dt;
        if (actionTimer > actionPlayTime) {
            actionTimer = 0;
            // A bot picks among actions 0 to 3, the person's rider between 0 and 1 only.
            StartIdleAction(boat->isBot ? engine::Random::Range(0, 4) : engine::Random::Range(0, 2));
            actionPlayTime = engine::Random::Range(2.0f, 4.0f);
        }
    }
    if (!boat->isBot && !boat->isDead()) HideRiderFromCamera();
    Blink();
    if (boat->isBot && !boat->isDead())
        if (HC::Core::Player* person = HC::Core::Player::user.get()) {
            float d = Vector3::Distance(boat->transform()->position(), person->transform()->position());
            DistanceCulling(d);
            NameFollow();
        }
    if (anim) {
        // The smoothing starts from the value read back from the animator, so only its rate of
        // change has to be kept between frames, in _forwardAnimRefValue.
        float forward = HC::Core::Utilities::SmoothDamp(anim->GetFloat("Forward"), boat->moveDirection.z,
                                                        _forwardAnimRefValue, 0.1f);
        anim->SetFloat("Forward", forward);
        // Doubled, so a steering value of 0.5 already gives the animator 1.
        anim->SetFloat("Right", 2 * boat->horizontalValue);
    }
}

void BoatLook::FixedUpdate() {
    DrowningCheck();
}

void BoatLook::HideRiderFromCamera() {
    // The game camera swings from behind the boat into the rider's eyes at the start: once it is
    // that close, the body and helmet go and the hands show, so the view never fills with the rider.
    CameraManager* cameras = CameraManager::instance.get();
    if (!cameras || !cameras->mainCamera || !helmet || !stickman || !stickman->activeSelf()) return;
    const Vector3 eye = cameras->mainCamera->transform()->position();
    if (Vector3::Distance(eye, helmet->transform()->position()) > kRiderClearance) return;
    Onboard();
}

// Switches the graphic object alone, and only when the distance crosses the limit; at exactly
// kCullDistance the boat is shown. Coming back into view also restarts the trail and the move
// animation, so the boat does not reappear idle.
void BoatLook::DistanceCulling(float d) {
    Boat* boat = boat_.get();
    if (!boat || !boat->graphic) return;
    engine::GameObject* shown = boat->graphic->gameObject();
    if (d > kCullDistance && shown->activeSelf()) {
        shown->SetActive(false);
    } else if (d <= kCullDistance && !shown->activeSelf()) {
        shown->SetActive(true);
        if (waterTrail && !waterTrail->isPlaying()) waterTrail->Play();
        if (anim) anim->SetTrigger("move");
    }
}

void BoatLook::NameFollow() {
    // The plate fades itself by distance and keeps out of the HUD and of nearer plates (NamePlate);
    // a boat without one fades its group the plain way.
    if (namePlate) return;
    Boat* boat = boat_.get();
    HC::Core::Player* person = HC::Core::Player::user.get();
    if (!boat || !person || !nameHolder) return;
    float d = Vector3::Distance(boat->transform()->position(), person->transform()->position());
    engine::ui::CanvasGroup* group = nameHolder.get();
    auto fade = [group](float to) {
        Tweens::To(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, 0.5f);
    };
    // nameHiden records which way the last fade went, so a half-second fade starts once per
    // crossing rather than every frame.
    if (d > kNameDistance && !nameHiden) {
        fade(0);
        nameHiden = true;
    } else if (d <= kNameDistance && nameHiden) {
        fade(1);
        nameHiden = false;
    }
}

void BoatLook::StartIdleAction(int idleNum) {
    engine::Log::Debug("idle");
    if (!anim) return;
    Boat* boat = boat_.get();
    // The number goes in before the trigger, so it is already there when the trigger takes effect.
    anim->SetFloat("idleAction", static_cast<float>(idleNum));
    anim->SetTrigger(boat && boat->isBot ? "botAction" : "playerAction");
}

void BoatLook::SetName() {
    if (namePlate)
        namePlate->Show();
    else if (nameHolder)
        nameHolder->gameObject()->SetActive(true);
    Names* names = Names::instance.get();
    if (!names) return;
    if (botName) botName->text = names->GetMaleName();
    if (flag) flag->sprite = names->GetCountries();
}

// Picks one preset at random and applies its three skins independently: a skin that isn't found,
// or a part the boat lacks, leaves that piece as it was.
void BoatLook::SetColors() {
    const auto& presets = Settings::GetSettings()->botSkinPresets;
    if (presets.empty()) return;
    const Settings::BotSkinPresets& preset =
        presets[engine::Random::Range(0, static_cast<int>(presets.size()))];
    auto body = SkinLibrary::Find(preset.bodySkin);
    auto helmetSkin = SkinLibrary::Find(preset.helmetSkin);
    auto hull = SkinLibrary::Find(preset.boatSkin);
    // The ragdoll gets the same body and helmet materials, so the rider thrown off at a wreck
    // matches the one who was sitting in the boat.
    Ragdoll* ragdoll = boat_ ? boat_->ragdoll.get() : nullptr;
    if (body) {
        if (stickman)
            if (auto* skin = stickman->GetComponentInChildren<engine::SkinnedMeshRenderer>(true))
                skin->set_sharedMaterial(body);
        if (ragdoll && ragdoll->graphicRender) ragdoll->graphicRender->set_sharedMaterial(body);
    }
    if (helmetSkin && helmet)
        if (auto* renderer = helmet->GetComponentInChildren<engine::Renderer>(true)) {
            auto materials = renderer->sharedMaterials();
            // The skin goes in the second slot and the first keeps its material; a helmet with a
            // single material is left unchanged.
            if (materials.size() > 1) {
                materials[1] = helmetSkin;
                renderer->set_sharedMaterials(materials);
                if (ragdoll && ragdoll->helmetGraphic) ragdoll->helmetGraphic->set_sharedMaterials(materials);
            }
        }
    if (hull && curBoat)
        if (auto* renderer = curBoat->GetComponentInChildren<engine::Renderer>(true))
            renderer->set_sharedMaterial(hull);
}

void BoatLook::Blink() {
    Boat* boat = boat_.get();
    const bool shielded = boat && boat->IsShielded();
    if (!shielded) {
        EndBlink();
        return;
    }
    // Runs once per shield. Inactive parts are included too, so one that is shown while the shield
    // lasts blinks with the rest.
    if (!blinking_) {
        // The parts that blink, each with the on/off state it goes back to.
        blinking_ = true;
        blink_.clear();
        for (const engine::Ref<engine::GameObject>& part : {curBoat, stickman, helmet, hands})
            if (part)
                for (engine::Renderer* r : part->GetComponentsInChildren<engine::Renderer>(true))
                    blink_.push_back({r, r->enabled(), r->enabled()});
    }
    // Doubling the rate gives ten phases a second of 0.1 s each, even ones on: at 2.34 s the
    // product is 23.4, phase 23, so off; at 2.41 s it is phase 24, so on.
    const bool on = static_cast<long>(std::floor(Time::time() * kBlinkRate * 2)) % 2 == 0;
    for (BlinkPart& part : blink_) {
        // A renderer that is not in the state last set here was switched by other code, and
        // blinking leaves it alone while they differ.
        if (!part.renderer || part.renderer->enabled() != part.setOn) continue;
        // A renderer that was off when the blinking began stays off in both phases.
        part.setOn = part.wasOn && on;
        part.renderer->set_enabled(part.setOn);
    }
}

// Puts back the states noted at the start, except on renderers other code has switched since.
// Calling it while nothing blinks does nothing, which is why Blink can call it on every unshielded
// frame.
void BoatLook::EndBlink() {
    if (!blinking_) return;
    blinking_ = false;
    for (const BlinkPart& part : blink_)
        if (part.renderer && part.renderer->enabled() == part.setOn) part.renderer->set_enabled(part.wasOn);
    blink_.clear();
}

// Hull and rider are tested separately, as they part at the wreck and may reach the water at
// different times or not at all. Each flag stops further splashes until a revive.
void BoatLook::DrowningCheck() {
    Boat* boat = boat_.get();
    if (!boat || !boat->isDead()) return;
    const int water = LayerMask::GetMask({"Water"});
    if (!boatDrowned && boat->rg) {
        // The offset follows the hull's own up, so on an overturned hull the tested point lies
        // half a metre below the body's position instead of above it.
        Vector3 at = boat->rg->position() + boat->rg->rotation() * Vector3::up() * 0.5f;
        if (Physics::CheckSphere(at, 0.1f, water)) {
            // The splash is placed three metres along world forward from the body, not at the
            // tested point.
            Splash(boat->rg->position() + Vector3::forward() * 3.0f);
            boatDrowned = true;
        }
    }
    if (!ragdollDrowned && boat->ragdoll && boat->ragdoll->ragdollHip) {
        Vector3 hip = boat->ragdoll->ragdollHip->transform()->position();
        if (Physics::CheckSphere(hip, 0.3f, water)) {
            Splash(hip + Vector3::forward() * 3.0f);
            ragdollDrowned = true;
        }
    }
}

// With no "water_land" effect in the database the splash is silently skipped. The effect is moved
// into place before its particles play, so none start at the spot where it was created.
void BoatLook::Splash(Vector3 position) {
    const auto& effects = HC::Core::Database::GetDatabase()->effects;
    auto it = effects.find("water_land");
    if (it == effects.end()) return;
    engine::GameObject* effect = engine::Resources::Instantiate(it->second);
    if (!effect) return;
    effect->transform()->SetPositionAndRotation(position, engine::Quaternion::identity());
    if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>()) particles->Play();
}

namespace {
// The skins' shared materials, built again when a boat next asks.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("SkinLibrary", engine::Statics::Order::Game, [] { SkinLibrary::Clear(); });
}  // namespace
