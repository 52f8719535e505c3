/*
 * Runs interface effects on a stage with its own layer and camera, and projects interface
 * rectangles into that camera's view. Build creates the stage, camera and picture and publishes
 * the stage through Stage::live; Make registers a new system there, a look function such as
 * Confetti or Pop sets it up, and Place ties it to a rectangle. From then on Stage::LateUpdate
 * moves the placed effects that are playing and switches camera and picture together. Build has to
 * come first: without a live stage Make returns an effect that nothing tracks, and Place does
 * nothing.
 */
#include "game/ui/UiParticles.hpp"

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/RawImage.hpp"
#include "game/builders/RaceEffects.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/ui/UiKit.hpp"

using namespace engine;
using namespace engine::ui;

namespace {

// The stage camera's culling mask holds this layer alone, so an object on the stage that is not on
// it is missing from the picture.
constexpr int kStageLayer = 28;
const Vector3 kStagePlace(6000, 6000, -6000);
// Half the view's height in world units; with a 540 by 960 picture the half width is 5 * 0.5625 =
// 2.8125.
constexpr float kHalfHeight = 5;
// The picture: the canvas's reference shape at half its size.
constexpr int kPictureWidth = 540, kPictureHeight = 960;

// The stage's keeper: switches the camera and the picture on while an effect shows something, and
// puts every placed effect where its rectangle is.
class Stage : public Behaviour {
public:
    // The stage of the latest Build, tested by Make, Place and BringToFront before use.
    static inline Ref<Stage> live;
    Ref<Camera> camera;
    Ref<RawImage> picture;
    struct Placed {
        Ref<ParticleSystem> fx;
        Ref<RectTransform> rect;
    };
    // Each effect made on this stage is listed here and helps decide whether the camera runs;
    // `placed` holds just those that follow a rectangle.
    std::vector<Ref<ParticleSystem>> effects;
    std::vector<Placed> placed;

    // Turns the rectangle's centre from pixels into a fraction of the screen, then into stage
    // units. On a 1080 by 1920 screen a centre at (810, 960) gives x = (0.75 - 0.5) * 10 * 0.5625
    // = 1.40625 and y = 0.
    Vector3 StagePoint(const RectTransform* r) const {
        // At least 1, so a screen that reports a zero size does not lead to a division by zero.
        const int w = std::max(1, Screen::width()), h = std::max(1, Screen::height());
        const Rect box = r->rect();
        const Vector3 p = r->TransformPoint(Vector3(box.center().x, box.center().y, 0));
        // The picture's shape, not the screen's: the raw image stretches the picture over the
        // canvas, so a fraction of the screen is the same fraction of the picture on a screen of
        // another shape.
        const float aspect = static_cast<float>(kPictureWidth) / static_cast<float>(kPictureHeight);
        const float x = (p.x / static_cast<float>(w) - 0.5f) * 2 * kHalfHeight * aspect;
        const float y = (p.y / static_cast<float>(h) - 0.5f) * 2 * kHalfHeight;
        return transform()->position() + Vector3(x, y, 10);
    }
    void LateUpdate() override {
        bool showing = false;
        for (const Placed& p : placed)
            if (p.fx && p.rect && p.fx->isPlaying())
                p.fx->transform()->set_position(StagePoint(p.rect.get()));
        // Living particles count as well as playing, so the picture is not cut off over particles
        // still in flight.
        for (const Ref<ParticleSystem>& fx : effects)
            if (fx && fx->gameObject()->activeInHierarchy() && (fx->isPlaying() || fx->particleCount() > 0))
                showing = true;
        // The picture goes off with the camera: a disabled camera no longer redraws the texture,
        // and the raw image would keep showing its last frame.
        if (camera && camera->enabled() != showing) camera->set_enabled(showing);
        if (picture && picture->gameObject()->activeSelf() != showing)
            picture->gameObject()->SetActive(showing);
    }
};

// Covers the descendants that exist at the time of the call; effects added later get their layer
// in Make.
void SetLayer(GameObject* go, int layer) {
    go->set_layer(layer);
    for (Transform* c : go->transform()->children())
        SetLayer(c->gameObject(), layer);
}

// The common start of the effects. With no emission over time, an effect gives out nothing until
// its look sets a burst or a rate, and the looks run after this, so what they set wins.
void Base(ParticleSystem* fx) {
    fx->set_sharedMaterial(RaceMaterials::Get("Foam"));
    fx->main.playOnAwake = false;
    fx->main.loop = false;
    fx->main.duration = 1;
    // Screens fade and wait on the unscaled clock; their effects too (a video freezes the game clock).
    fx->main.useUnscaledTime = true;
    // In world space the particles already out stay on their paths when the effect is moved to
    // follow its rectangle.
    fx->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    fx->emission.rateOverTime = 0;
    fx->colorOverLifetime.enabled = true;
    fx->shape.shapeType = ParticleSystem::ShapeType::Sphere;
}

}  // namespace

namespace UiParticles {

// A stage that belongs to another scene does not count: the new canvas gets its own, and
// Stage::live changes over to it.
void Build(Transform* canvas) {
    if (Stage::live && Stage::live->gameObject()->scene() == canvas->gameObject()->scene()) return;
    GameObject* root = GameObject::Create("Interface Particles");
    root->transform()->set_position(kStagePlace);
    auto* stage = root->AddComponent<Stage>();
    Stage::live = stage;
    GameObject* camGo = GameObject::Create("Interface Particles Camera", root->transform());
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = kHalfHeight;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 40;
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    // Clears to full transparency, so the canvas shows through wherever no particle is drawn.
    cam->backgroundColor = Color(0, 0, 0, 0);
    cam->cullingMask = 1u << kStageLayer;
    cam->depth = -8;
    auto target = RenderTexture::Create(kPictureWidth, kPictureHeight, 0);
    target->name = "Interface Particles";
    cam->targetTexture = target;
    cam->set_enabled(false);
    stage->camera = cam;
    SetLayer(root, kStageLayer);
    GameObject* pictureGo = uikit::Fill("Interface Particles", canvas);
    auto* picture = pictureGo->AddComponent<RawImage>();
    picture->texture = target;
    // The picture covers the canvas and would otherwise catch the presses meant for the controls
    // under it.
    picture->raycastTarget = false;
    pictureGo->SetActive(false);
    stage->picture = picture;
}

ParticleSystem* Make(const std::string& name) {
    Stage* stage = Stage::live.get();
    GameObject* go = GameObject::Create(name, stage ? stage->transform() : nullptr);
    go->set_layer(kStageLayer);
    // Ahead of the camera, which sits at the stage's origin, and between its clip planes at 0.1
    // and 40.
    if (stage) go->transform()->set_localPosition(Vector3(0, 0, 10));
    auto* fx = go->AddComponent<ParticleSystem>();
    Base(fx);
    if (stage) stage->effects.emplace_back(fx);
    return fx;
}

// An effect has one entry: placing it again swaps the rectangle, where a second entry would pull
// it to two places in LateUpdate. The position is also set here, so a burst started right after
// the call comes out at the right spot.
void Place(ParticleSystem* fx, RectTransform* rect) {
    Stage* stage = Stage::live.get();
    if (!stage || !fx || !rect) return;
    for (Stage::Placed& p : stage->placed)
        if (p.fx.get() == fx) {
            p.rect = rect;
            fx->transform()->set_position(stage->StagePoint(rect));
            return;
        }
    stage->placed.push_back({fx, rect});
    fx->transform()->set_position(stage->StagePoint(rect));
}

void BringToFront() {
    if (Stage* stage = Stage::live.get())
        if (stage->picture) stage->picture->transform()->SetAsLastSibling();
}

void Confetti(ParticleSystem* fx) {
    // Paper: solid squares that shrink away instead of fading. The stage's picture holds colours already
    // multiplied by their coverage and the canvas lays it on with plain alpha, so anything half clear
    // (a soft dot's rim, a fade-out) comes out darkened: grey-brown specks over the screens.
    auto paper = Material::Create("Flume/ParticlesAlpha");
    paper->name = "Confetti";
    paper->SetTexture("_MainTex", Texture2D::whiteTexture());
    paper->SetColor("_TintColor", Color(1, 1, 1, 1));
    fx->set_sharedMaterial(paper);
    fx->colorOverLifetime.enabled = false;
    fx->sizeOverLifetime.enabled = true;
    fx->sizeOverLifetime.end = 0;
    fx->main.startLifetime = {1.4f, 2.2f};
    fx->main.startSpeed = {4, 8};
    fx->main.startSize = {0.16f, 0.3f};
    fx->main.startRotation = {0, 360};
    // Bright paper from lemon through orange and pink to magenta: every mix of the two stays vivid.
    fx->main.startColor = ParticleSystem::MinMaxGradient(Color(1, 0.9f, 0.1f, 1), Color(1, 0.15f, 0.75f, 1));
    fx->main.gravityModifier = 0.6f;
    fx->main.maxParticles = 400;
    // A single burst of 140 to 180 pieces; the cap of 400 leaves room for two overlapping ones,
    // 360 at the most.
    fx->emission.SetBursts({{0, {140, 180}}});
    fx->shape.shapeType = ParticleSystem::ShapeType::Cone;
    fx->shape.angle = 55;
    fx->shape.radius = 0.6f;
    fx->shape.rotation = Vector3(-90, 0, 0);  // upwards
    RaceEffects::ForComfort(fx);
}

void Smiles(ParticleSystem* fx) {
    fx->main.startLifetime = {0.8f, 1.3f};
    fx->main.startSpeed = {2, 4};
    fx->main.startSize = {0.3f, 0.5f};
    fx->main.startColor = ParticleSystem::MinMaxGradient(Color(1, 0.85f, 0.2f, 1), Color(1, 0.95f, 0.5f, 1));
    fx->main.gravityModifier = 0.2f;
    fx->emission.SetBursts({{0, {18, 24}}});
    fx->shape.radius = 0.4f;
    fx->sizeOverLifetime.enabled = true;
    fx->sizeOverLifetime.end = 0.4f;
    RaceEffects::ForComfort(fx);
}

// Loops at a steady rate instead of bursting, so it keeps the camera on until it is stopped. At 16
// a second and a mean life of 1.05 seconds, about 17 particles are alive at once.
void Sparkle(ParticleSystem* fx) {
    fx->main.loop = true;
    fx->main.startLifetime = {0.8f, 1.3f};
    fx->main.startSpeed = {0.2f, 0.6f};
    fx->main.startSize = {0.1f, 0.2f};
    fx->main.startColor = ParticleSystem::MinMaxGradient(Color(1, 0.95f, 0.6f, 1), Color(1, 1, 1, 1));
    fx->emission.rateOverTime = 16;
    fx->shape.radius = 1.2f;
    RaceEffects::ForComfort(fx);
}

// One burst with the sphere shape and material from Base; the particles keep their size and are
// gone within a second.
void Pop(ParticleSystem* fx) {
    fx->main.startLifetime = {0.6f, 1.0f};
    fx->main.startSpeed = {3, 6};
    fx->main.startSize = {0.12f, 0.25f};
    fx->main.startColor = ParticleSystem::MinMaxGradient(Color(1, 0.85f, 0.25f, 1), Color(1, 1, 1, 1));
    fx->main.gravityModifier = 0.4f;
    fx->emission.SetBursts({{0, {50, 70}}});
    fx->shape.radius = 0.5f;
    RaceEffects::ForComfort(fx);
}

}  // namespace UiParticles
