#pragma once
// One directional light (the sun: it shines along its transform's forward) and the scene-wide settings
// every world shader reads: ambient light, fog and the sky gradient.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class Light : public Behaviour {
public:
    enum class LightType { Directional };
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;

    Light() = default;
    Light(const Light& o) = default;
    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;

    // The light the shaders use: RenderSettings::sun when set and enabled, else the first enabled light.
    static Light* main();
};

class RenderSettings {
public:
    static inline Color ambientLight{0.56f, 0.6f, 0.66f, 1.0f};
    static inline bool fog = false;
    static inline Color fogColor{0.9f, 0.97f, 1.0f, 1.0f};
    static inline float fogStartDistance = 80.0f;
    static inline float fogEndDistance = 400.0f;
    // The sky that cameras clearing to Skybox draw: top colour straight up, horizon colour at eye level,
    // bottom colour straight down.
    static inline Color skyTopColor{0.247f, 0.714f, 0.949f, 1.0f};    // #3FB6F2
    static inline Color skyHorizonColor{0.902f, 0.973f, 1.0f, 1.0f};  // #E6F8FF
    static inline Color skyBottomColor{0.55f, 0.82f, 0.95f, 1.0f};
    static inline Ref<Light> sun;
    // Back to the defaults above.
    static void Reset();
};

}  // namespace engine
