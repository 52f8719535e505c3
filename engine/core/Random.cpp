/*
 * Produces random numbers, either from one shared generator or from separate ones handed out by
 * MakeGenerator. Integers, floats and points all draw on NextUInt, so adding, dropping or
 * reordering a draw changes what follows for a given seed. Pinning a seed makes both sources
 * repeatable.
 */
#include "engine/core/Random.hpp"
#include "engine/core/Statics.hpp"

#include <chrono>
#include <cmath>

namespace engine {

static uint32_t SplitMix(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

void Rng::Seed(uint32_t seed) {
    uint32_t x = seed;
    for (uint32_t& s : s_)
        s = SplitMix(x);
    // An all-zero state would yield zeros forever, since xor, shift and rotate cannot make a set
    // bit.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// k must lie in 1 to 31, as shifting a 32-bit value by 32 is undefined.
static uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t Rng::NextUInt() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Rng::Range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    // The limit is a multiple of span: for span 10 it is 4294967290, and the six values from there
    // up are drawn again.
    uint32_t r;
    do
        r = NextUInt();
    while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Rng::value() {
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Rng::Range(float min, float max) {
    return min + (max - min) * value();
}

Vector2 Rng::insideUnitCircle() {
    float a = value() * 2.0f * Mathf::PI;
    // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, which
    // encloses a quarter of the circle.
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vector3 Rng::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = value() * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {std::cos(a) * r, std::sin(a) * r, z};
}

Vector3 Rng::insideUnitSphere() {
    return onUnitSphere() * std::cbrt(value());
}

namespace {
std::optional<uint32_t> g_pinned;
uint32_t g_made = 0;
}  // namespace

Rng& Random::shared() {
    static Rng rng(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return rng;
}

Rng Random::MakeGenerator() {
    // Mixing n into the seed keeps generators made within one clock tick apart.
    uint32_t n = ++g_made;
    if (g_pinned) {
        uint32_t x = *g_pinned ^ (n * 0x27D4EB2Du);
        return Rng(SplitMix(x));
    }
    auto now = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return Rng(static_cast<uint32_t>(now ^ (now >> 32)) ^ (n * 0x9E3779B9u));
}

void Random::PinSeeds(std::optional<uint32_t> seed) {
    g_pinned = seed;
    // Counting restarts so that pinning the same seed again yields the same series of generators.
    g_made = 0;
    if (seed) shared().Seed(*seed);
}

std::optional<uint32_t> Random::pinnedSeed() {
    return g_pinned;
}

namespace {
// Unpinned and clock-seeded, as a fresh process starts; a run that wants a seed pins it afterwards.
[[maybe_unused]] const bool registered =
    Statics::Add("Random", Statics::Order::Engine, [] { Random::PinSeeds(std::nullopt); });
}  // namespace

}  // namespace engine
