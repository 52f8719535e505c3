#pragma once
// The marks a racer leaves on the slide, painted as decals: a dark scuff where it scrapes a wall (at most
// one every minInterval seconds) and a foam ring where it comes down from a long flight. Purely visual:
// it reads contacts and casts a ray, and changes nothing in the physics world.
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Texture2D;
struct Collision;
}  // namespace engine

class SlideMarks : public engine::Behaviour {
public:
    int surfaceLayerMask = 0;                                  // the layers that take marks
    float minInterval = 0.3f;                                  // game seconds between two scuffs
    engine::Vector2 scuffSize = engine::Vector2(0.35f, 0.8f);  // across, along the racer
    engine::Color scuffColor = engine::Color(0.22f, 0.17f, 0.15f, 0.9f);
    float ringSize = 1.1f;
    engine::Color ringColor = engine::Color(0.55f, 0.85f, 0.95f, 0.8f);
    int marks = 0;  // marks painted so far

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    // A landing: the ring goes on the surface found straight below `at` (within 6 m).
    void Landed(engine::Vector3 at, engine::Vector3 down);

    static std::shared_ptr<engine::Texture2D> ScuffTexture();
    static std::shared_ptr<engine::Texture2D> RingTexture();

private:
    void Scrape(const engine::Collision& collision);
    float lastScuff_ = -1000;
};
