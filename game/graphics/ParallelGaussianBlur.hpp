#pragma once
// A Gaussian blur of RGBA8 images on the CPU, in time linear in the pixel count whatever the radius:
// three box blurs whose widths come from the standard deviation, each a horizontal then a vertical
// running-sum pass, rounded to the nearest value (halves to even) after every pass. The passes are
// spread over up to 8 workers that stay alive between blurs. One blur runs at a time (later callers
// wait for the running one).
#include <cstdint>
#include <vector>

namespace engine {
class Texture2D;
}

namespace HC::Core {

class ParallelGaussianBlur {
public:
    static constexpr int kMaxWorkers = 8;
    // A texture blur uses one worker per this many pixels, up to kMaxWorkers.
    static constexpr long long kPixelsPerWorker = 32768;

    // Duration of the last blur in milliseconds (real time).
    static inline double TimeUsedMilliseconds = 0;

    // Blurs the texture's pixels in place with standard deviation `Radial` pixels and marks them for
    // upload at the next use. Needs no GL context.
    static void GaussianBlur(engine::Texture2D& texture, int Radial);

    // The same on raw RGBA bytes (width * height * 4, row after row), on up to `workers` threads
    // (clamped to 1..8; 0 means 8).
    static void Blur(uint8_t* rgba, int width, int height, int sigma, int workers = kMaxWorkers);

    // The widths of the n boxes whose succession approximates a Gaussian of standard deviation sigma.
    static std::vector<int> BoxesForGauss(int sigma, int n);
};

}  // namespace HC::Core
