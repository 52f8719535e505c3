#include "game/builders/RaceLook.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Shader.hpp"
#include "game/builders/RaceEffects.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/camera/CameraManager.hpp"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::RenderSettings;
using engine::Vector3;

void CurvedWorldBend::SetBendVertical(float bend) {
    engine::Shader::SetGlobalFloat("_CurvedWorldBendY", bend * kRendererScale);
}

void CurvedWorldBend::OnDestroy() {
    engine::Shader::SetGlobalFloat("_CurvedWorldBendY", 0);
}

namespace {

void Sun() {
    GameObject* go = GameObject::Create("Sun");
    go->transform()->set_rotation(Quaternion::Euler(48, -30, 0));
    auto* sun = go->AddComponent<engine::Light>();
    sun->color = Color(1.0f, 0.95f, 0.86f);
    sun->intensity = 0.85f;
    RenderSettings::sun = sun;
    // Shade stays bright: the inside of the tube faces away from the sun half the time.
    RenderSettings::ambientLight = Color(0.6f, 0.66f, 0.75f);
}

void Air(engine::Camera* camera) {
    RenderSettings::skyTopColor = Color(0.247f, 0.714f, 0.949f);    // #3FB6F2
    RenderSettings::skyHorizonColor = Color(0.902f, 0.973f, 1.0f);  // #E6F8FF
    RenderSettings::skyBottomColor = Color(0.55f, 0.82f, 0.95f);
    RenderSettings::fog = true;
    RenderSettings::fogColor = RenderSettings::skyHorizonColor;
    // The bend lifts the far sea up into the sky; the haze has it fully faded into the horizon colour
    // well before its far edge, so sea and sky meet without a seam.
    RenderSettings::fogStartDistance = 180;
    RenderSettings::fogEndDistance = 650;
    if (camera) camera->clearFlags = engine::Camera::ClearFlags::Skybox;
}

// White streaks rushing past the camera, hidden until a boost shows them.
engine::ParticleSystem* SpeedLines(engine::Camera* camera) {
    GameObject* go = GameObject::Create("Speed Lines", camera ? camera->transform() : nullptr);
    go->SetActive(false);
    go->transform()->set_localPosition(Vector3(0, 0, 16));
    go->transform()->set_localRotation(Quaternion::Euler(0, 180, 0));
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->set_sharedMaterial(RaceMaterials::Get("Foam"));
    ps->main.startColor = engine::ParticleSystem::MinMaxGradient(Color(1, 1, 1, 0.75f));
    ps->main.startSpeed = engine::ParticleSystem::MinMaxCurve(40, 55);
    ps->main.startLifetime = engine::ParticleSystem::MinMaxCurve(0.25f, 0.4f);
    ps->main.startSize = engine::ParticleSystem::MinMaxCurve(0.05f, 0.12f);
    ps->main.maxParticles = 200;
    ps->emission.rateOverTime = 120;
    ps->shape.shapeType = engine::ParticleSystem::ShapeType::Cone;
    ps->shape.radius = 5;
    ps->shape.angle = 6;
    RaceEffects::ForComfort(ps);
    return ps;
}

}  // namespace

void RaceLook::Apply(GameManager* manager) {
    engine::Camera* camera = nullptr;
    if (HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get())
        camera = cameras->mainCamera.get();
    Sun();
    Air(camera);
    if (!manager) return;
    manager->curvedWorld = manager->gameObject()->AddComponent<CurvedWorldBend>();
    manager->accelerationFX = SpeedLines(camera);
}
