/*
 * Stores named parameters, advances a playback clock and calls a controller's update function once
 * per Animator::Update. Floats, integers, bools and triggers share one float per name, and the
 * typed setters and getters convert on the way in and out. Controllers are shared through a
 * registry keyed by name, and clips map a time into their length before calling their sampler.
 */
#include "engine/anim/Animator.hpp"

#include <cmath>
#include <map>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    if (!root || !sampler) return;
    float t = time;
    // A looping clip of length 0 takes the clamp branch instead, which keeps fmod from dividing by
    // zero.
    if (loop && length > 0) {
        t = std::fmod(time, length);
        // fmod keeps the sign of its first argument: with length 2, time 5 gives 1, while -0.5
        // stays -0.5 and becomes 1.5 here.
        if (t < 0) t += length;
    } else if (t > length) {
        t = length;
    }
    sampler(root, t);
}

namespace {
// The map is built on first call, so registering during static initialisation works. std::less<>
// allows lookup by string_view without building a string.
std::map<std::string, std::shared_ptr<const RuntimeAnimatorController>, std::less<>>& Controllers() {
    static std::map<std::string, std::shared_ptr<const RuntimeAnimatorController>, std::less<>> controllers;
    return controllers;
}
}  // namespace

void RuntimeAnimatorController::Register(std::shared_ptr<const RuntimeAnimatorController> controller) {
    if (controller) Controllers()[controller->name] = std::move(controller);
}

std::shared_ptr<const RuntimeAnimatorController> RuntimeAnimatorController::Find(std::string_view name) {
    auto it = Controllers().find(name);
    return it == Controllers().end() ? nullptr : it->second;
}

Animator::Parameter* Animator::Find(std::string_view name) {
    for (Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// The last setter decides the kind: SetFloat on a trigger's name clears the flag, and
// ConsumeTrigger then returns false. Adding a name may reallocate parameters_, so pointers from
// Find must not be kept across it.
void Animator::Set(std::string_view name, float value, bool trigger) {
    if (Parameter* p = Find(name)) {
        p->value = value;
        p->trigger = trigger;
        return;
    }
    parameters_.push_back({std::string(name), value, trigger});
}

void Animator::SetFloat(std::string_view name, float value) {
    Set(name, value, false);
}
float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    Set(name, static_cast<float>(value), false);
}
int Animator::GetInteger(std::string_view name) const {
    // Rounds to nearest, so a parameter set to 2.7 by SetFloat reads as 3.
    return static_cast<int>(std::lround(GetFloat(name)));
}
void Animator::SetBool(std::string_view name, bool value) {
    Set(name, value ? 1.0f : 0.0f, false);
}
bool Animator::GetBool(std::string_view name) const {
    return GetFloat(name) != 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
    Set(name, 1.0f, true);
}
void Animator::ResetTrigger(std::string_view name) {
    Set(name, 0.0f, true);
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->trigger && p->value != 0.0f;
}
bool Animator::ConsumeTrigger(std::string_view name) {
    Parameter* p = Find(name);
    if (!p || !p->trigger || p->value == 0.0f) return false;
    p->value = 0.0f;
    return true;
}
bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

void Animator::Update() {
    float dt = Time::deltaTime() * speed;
    // Advanced before the controller runs, so playbackTime() already includes this frame there. A
    // frame of 0.02 s at speed 0.5 adds 0.01.
    playbackTime_ += dt;
    if (runtimeAnimatorController && runtimeAnimatorController->update)
        runtimeAnimatorController->update(*this, dt);
}

}  // namespace engine
