/*
 * Enabled lights add themselves to a shared registry, which main() searches when no active sun is
 * set; a reset registered with Statics restores the scene-wide settings.
 */
#include "engine/render/Light.hpp"

#include <algorithm>

#include "engine/core/Statics.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace engine {

// Erased here as well as in OnDisable, since the registry holds raw pointers that must not outlive
// the light.
Light::~Light() {
    std::erase(RenderRegistry::lights(), this);
}

void Light::OnEnable() {
    auto& list = RenderRegistry::lights();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Light::OnDisable() {
    std::erase(RenderRegistry::lights(), this);
}

Light* Light::main() {
    if (Light* s = RenderSettings::sun.get(); s && s->isActiveAndEnabled()) return s;
    for (Light* l : RenderRegistry::lights())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

// Repeats the header's initial values, so a default changed there must change here too.
void RenderSettings::Reset() {
    ambientLight = Color(0.56f, 0.6f, 0.66f, 1.0f);
    fog = false;
    fogColor = Color(0.9f, 0.97f, 1.0f, 1.0f);
    fogStartDistance = 80.0f;
    fogEndDistance = 400.0f;
    skyTopColor = Color(0.247f, 0.714f, 0.949f, 1.0f);
    skyHorizonColor = Color(0.902f, 0.973f, 1.0f, 1.0f);
    skyBottomColor = Color(0.55f, 0.82f, 0.95f, 1.0f);
    sun = nullptr;
}

namespace {
[[maybe_unused]] const bool registered =
    Statics::Add("RenderSettings", Statics::Order::Engine, [] { RenderSettings::Reset(); });
}  // namespace

}  // namespace engine
