/*
 * Sets up particle systems as one of three foam looks and registers the "Effect" builder that
 * picks a look from the data. Each look writes its full rates and counts first and calls
 * ForComfort last, which thins them when reduced motion is on. The builder configures the object
 * while it is inactive, then activates it and schedules its destruction.
 */
#include "game/builders/RaceEffects.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/core/ComfortSettings.hpp"

using engine::Color;
using engine::ParticleSystem;
using engine::Vector3;

void RaceEffects::Wake(ParticleSystem* fx) {
    fx->set_sharedMaterial(RaceMaterials::Get("Foam"));
    fx->main.playOnAwake = false;
    // World space leaves emitted foam where it was born instead of dragging it along with the
    // emitter.
    fx->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    fx->main.startLifetime = {0.5f, 0.9f};
    fx->main.startSpeed = {0.5f, 1.5f};
    fx->main.startSize = {0.25f, 0.5f};
    fx->main.startColor = ParticleSystem::MinMaxGradient(Color(1, 1, 1, 0.9f));
    fx->main.maxParticles = 200;
    // Time and distance rates add up: at 10 units per second this gives about 20 + 2 * 10 = 40
    // particles a second.
    fx->emission.rateOverTime = 20;
    fx->emission.rateOverDistance = 2;
    fx->shape.shapeType = ParticleSystem::ShapeType::Cone;
    fx->shape.angle = 35;
    fx->shape.radius = 0.35f;
    fx->shape.rotation = Vector3(180, 0, 0);  // backwards, out of the stern
    fx->sizeOverLifetime.enabled = true;
    fx->sizeOverLifetime.end = 2.0f;
    fx->colorOverLifetime.enabled = true;
    ForComfort(fx);
}

void RaceEffects::Splash(ParticleSystem* fx) {
    fx->set_sharedMaterial(RaceMaterials::Get("Foam"));
    fx->main.playOnAwake = false;
    fx->main.loop = false;
    fx->main.duration = 1;
    fx->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    fx->main.startLifetime = {0.5f, 0.9f};
    fx->main.startSpeed = {3, 6};
    fx->main.startSize = {0.3f, 0.7f};
    fx->main.gravityModifier = 1;
    fx->emission.rateOverTime = 0;
    // With no continuous rate and no looping, this burst of 20 to 30 particles at time 0 is the
    // whole effect.
    fx->emission.SetBursts({{0, {20, 30}}});
    fx->shape.shapeType = ParticleSystem::ShapeType::Hemisphere;
    fx->shape.radius = 0.6f;
    fx->colorOverLifetime.enabled = true;
    ForComfort(fx);
}

void RaceEffects::Idle(ParticleSystem* fx) {
    fx->set_sharedMaterial(RaceMaterials::Get("Foam"));
    fx->main.playOnAwake = true;
    fx->main.startLifetime = {0.8f, 1.2f};
    fx->main.startSpeed = {0.2f, 0.5f};
    fx->main.startSize = {0.1f, 0.25f};
    fx->emission.rateOverTime = 12;
    fx->shape.shapeType = ParticleSystem::ShapeType::Box;
    fx->shape.scale = Vector3(1.2f, 0.05f, 2.2f);
    fx->shape.rotation = Vector3(-90, 0, 0);
    fx->colorOverLifetime.enabled = true;
    ForComfort(fx);
}

// Scales the current values in place, so call it once, after they are set; a second call would
// shrink them again.
void RaceEffects::ForComfort(ParticleSystem* fx) {
    if (!fx || !ComfortSettings::reducedMotion()) return;
    const float k = ComfortSettings::kReducedParticleShare;
    auto scale = [k](ParticleSystem::MinMaxCurve& c) {
        c.constantMin *= k;
        c.constantMax *= k;
    };
    scale(fx->emission.rateOverTime);
    scale(fx->emission.rateOverDistance);
    for (ParticleSystem::Burst& b : fx->emission.bursts)
        scale(b.count);
    // The cast truncates, so the floor of 1 keeps a small cap from becoming zero.
    fx->main.maxParticles = std::max(1, static_cast<int>(static_cast<float>(fx->main.maxParticles) * k));
}

void RaceEffects::Register() {
    engine::Resources::RegisterBuilder("Effect", [](const engine::DataReader& data, const std::string& name) {
        // Only the part after the last slash names the object: "a/b" gives "b".
        size_t slash = name.find_last_of('/');
        auto* go = engine::GameObject::Create(slash == std::string::npos ? name : name.substr(slash + 1));
        // Inactive before the component is added, so playOnAwake acts on the finished settings.
        go->SetActive(false);
        auto* fx = go->AddComponent<ParticleSystem>();
        // A missing or unrecognised look ends up as the splash.
        std::string look = data.GetString("particles", "splash", engine::DataReader::Optional);
        if (look == "wake")
            Wake(fx);
        else if (look == "idle")
            Idle(fx);
        else
            Splash(fx);
        go->SetActive(true);
        float lifetime = data.GetFloat("lifetime", 2, engine::DataReader::Optional);
        // Zero or a negative lifetime schedules no destruction, leaving the object's removal to
        // its user.
        if (lifetime > 0) engine::Object::Destroy(go, lifetime);
        return go;
    });
}
