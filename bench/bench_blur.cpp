// The CPU Gaussian blur on a 1024x1024 RGBA image: the median of many runs per standard deviation and
// worker count, and the memory traffic that time stands for.
//   blur_ms sigma=S threads=T: <ms>      one line per case
//   blur_ms_sigma5_8t: <ms>              last line, the headline figure
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "game/graphics/ParallelGaussianBlur.hpp"

using HC::Core::ParallelGaussianBlur;

int main(int argc, char** argv) {
    const int size = 1024;
    const int runs = argc > 1 ? std::max(15, std::atoi(argv[1])) : 31;
    std::vector<uint8_t> source(static_cast<size_t>(size) * size * 4);
    std::mt19937 rng(7);
    for (uint8_t& v : source)
        v = static_cast<uint8_t>(rng() & 0xFF);
    std::vector<uint8_t> img(source.size());
    // Each of the six passes reads the image once and writes it once (4 bytes per pixel each way).
    const double bytesPerPixel = 6 * 8;
    double headline = 0;
    for (int sigma : {1, 5, 20}) {
        for (int threads : {1, 2, 8}) {
            std::vector<double> ms;
            for (int i = 0; i < runs + 2; ++i) {
                img = source;
                const auto t0 = std::chrono::steady_clock::now();
                ParallelGaussianBlur::Blur(img.data(), size, size, sigma, threads);
                const double t =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                if (i >= 2) ms.push_back(t);  // the first runs warm the caches and the workers
            }
            std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
            const double median = ms[ms.size() / 2];
            const double gbps = bytesPerPixel * size * size / (median * 1e-3) / 1e9;
            std::printf("blur_ms sigma=%d threads=%d: %.3f\n", sigma, threads, median);
            std::fprintf(stderr, "  sigma=%d threads=%d: %.0f bytes/pixel moved, %.1f GB/s\n", sigma, threads,
                         bytesPerPixel, gbps);
            if (sigma == 5 && threads == 8) headline = median;
        }
    }
    std::printf("blur_ms_sigma5_8t: %.3f\n", headline);
    return 0;
}
