#pragma once
#include <cstdint>
#include <optional>

#include "engine/math/Vector3.hpp"

namespace engine {

// A small, portable generator (xoshiro128**): the same seed gives the same numbers on every build.
class Rng {
public:
    explicit Rng(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextUInt();
    // [min, max): the upper bound is excluded; max <= min gives min.
    int Range(int min, int max);
    // [min, max]: both ends can come out.
    float Range(float min, float max);
    float value();  // [0, 1]
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();

private:
    uint32_t s_[4];
};

// The one shared generator of the game.
class Random {
public:
    static void InitState(uint32_t seed) { shared().Seed(seed); }
    static int Range(int min, int max) { return shared().Range(min, max); }
    static float Range(float min, float max) { return shared().Range(min, max); }
    static float value() { return shared().value(); }
    static Vector2 insideUnitCircle() { return shared().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return shared().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return shared().onUnitSphere(); }
    static Rng& shared();

    // A fresh generator for one user: clock-seeded, unless seeds are pinned (--seed, tests), in which
    // case the n-th generator made gets a seed derived from the pin and n.
    static Rng MakeGenerator();
    static void PinSeeds(std::optional<uint32_t> seed);
    static std::optional<uint32_t> pinnedSeed();
};

}  // namespace engine
