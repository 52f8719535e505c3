#pragma once
// Particles over the interface. The canvas is drawn after every 3D camera, so a particle system in the
// world would sit under the screens: these live on a stage of their own far from the course, drawn by
// an orthographic camera into a picture of the screen's shape that a raw image lays over the whole
// canvas. An effect bursts where an interface rectangle is on the screen (Place). The camera draws only
// while one of the effects has something to show.
#include <string>

#include "engine/core/Transform.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/RectTransform.hpp"

namespace UiParticles {

// The stage, its camera and the picture (the top child of `canvas`); once per scene. Later builds in
// the same scene return at once.
void Build(engine::Transform* canvas);
// A new effect on the stage, in world units (the stage's view is 10 units high); not playing.
engine::ParticleSystem* Make(const std::string& name);
// Moves the effect to where `rect`'s centre is on the screen (now, and again every frame while it plays).
void Place(engine::ParticleSystem* fx, engine::ui::RectTransform* rect);
// Keeps the picture over every screen of the canvas built after Build.
void BringToFront();

// Looks shared by the screens: confetti, smiles (round yellow pops), a sparkle and a ring burst.
void Confetti(engine::ParticleSystem* fx);
void Smiles(engine::ParticleSystem* fx);
void Sparkle(engine::ParticleSystem* fx);
void Pop(engine::ParticleSystem* fx);

}  // namespace UiParticles
