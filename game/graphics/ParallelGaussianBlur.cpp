#include "game/graphics/ParallelGaussianBlur.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Statics.hpp"
#include "engine/render/Texture.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FLUME_BLUR_X86 1
#endif

namespace HC::Core {

namespace {

// Every pass rounds its averages back to whole 0..255 values, so the channels stay bytes from pass to
// pass and the four channels of a pixel are blurred side by side in the lanes of one register: the
// result is the same as blurring four separate channel arrays, at a quarter of the memory traffic.

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Division by the box width d = 2r + 1 with rounding to the nearest value. d is odd, so an exact half
// never occurs and round(sum / d) = (sum + r) / d in integers. The vector passes replace the division by
// a 16-bit multiply-high and a shift, kept only when it is exact for every sum a box of bytes can reach.
struct Divider {
    int r = 0;
    int d = 1;
    uint16_t m = 0;
    int shift = 0;
    bool fast = false;  // the 16-bit multiply is exact for every reachable sum
};

Divider MakeDivider(int r) {
    Divider div;
    div.r = r;
    div.d = 2 * r + 1;
    const uint32_t maxN = 255u * static_cast<uint32_t>(div.d) + static_cast<uint32_t>(r);
    if (maxN > 0xFFFF) return div;
    for (int shift = 15; shift >= 0; --shift) {
        const uint64_t scale = uint64_t{1} << (16 + shift);
        const uint64_t m = (scale + static_cast<uint64_t>(div.d) - 1) / static_cast<uint64_t>(div.d);
        if (m > 0xFFFF) continue;
        bool exact = true;
        for (uint32_t n = 0; n <= maxN && exact; ++n)
            exact = ((n * m) >> (16 + shift)) == n / static_cast<uint32_t>(div.d);
        if (!exact) continue;
        div.m = static_cast<uint16_t>(m);
        div.shift = shift;
        div.fast = true;
        return div;
    }
    return div;
}

// ---- Plain passes: any box width, any machine. -------------------------------------------------------

// Horizontal pass over rows [y0, y1): each output is the rounded mean of the 2r + 1 pixels around it in
// its row, pixels beyond the ends counting as copies of the end pixels.
void RowPassPlain(const uint8_t* src, uint8_t* dst, int w, int y0, int y1, const Divider& div) {
    const size_t stride = static_cast<size_t>(w) * 4;
    const int r = div.r;
    const uint32_t d = static_cast<uint32_t>(div.d);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* in = src + stride * static_cast<size_t>(y);
        uint8_t* out = dst + stride * static_cast<size_t>(y);
        for (int c = 0; c < 4; ++c) {
            auto at = [&](int x) {
                return uint32_t{in[static_cast<size_t>(std::clamp(x, 0, w - 1)) * 4 + c]};
            };
            uint32_t sum = static_cast<uint32_t>(r + 1) * at(0);
            for (int k = 0; k < r; ++k)
                sum += at(k);
            for (int x = 0; x < w; ++x) {
                sum += at(x + r);
                sum -= at(x - r - 1);
                out[static_cast<size_t>(x) * 4 + c] =
                    static_cast<uint8_t>((sum + static_cast<uint32_t>(r)) / d);
            }
        }
    }
}

// Vertical pass writing rows [y0, y1): the same along the columns, reading the rows around the band.
void ColumnPassPlain(const uint8_t* src, uint8_t* dst, int w, int h, int y0, int y1, const Divider& div,
                     std::vector<uint32_t>& sums) {
    const size_t stride = static_cast<size_t>(w) * 4;
    const int r = div.r;
    const uint32_t d = static_cast<uint32_t>(div.d);
    auto row = [&](int y) { return src + stride * static_cast<size_t>(std::clamp(y, 0, h - 1)); };
    sums.assign(stride, 0);
    for (int k = y0 - 1 - r; k <= y0 - 1 + r; ++k) {
        const uint8_t* in = row(k);
        for (size_t b = 0; b < stride; ++b)
            sums[b] += in[b];
    }
    for (int y = y0; y < y1; ++y) {
        const uint8_t* add = row(y + r);
        const uint8_t* sub = row(y - r - 1);
        uint8_t* out = dst + stride * static_cast<size_t>(y);
        for (size_t b = 0; b < stride; ++b) {
            sums[b] += uint32_t{add[b]} - uint32_t{sub[b]};
            out[b] = static_cast<uint8_t>((sums[b] + static_cast<uint32_t>(r)) / d);
        }
    }
}

// ---- AVX2 passes: 16-bit lanes, exact multiply-high division. ---------------------------------------

#ifdef FLUME_BLUR_X86

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Pixel o of four rows, widened to 16 lanes (row-major: row 0's four channels first).
__attribute__((target("avx2"))) inline __m256i LoadFour(const uint8_t* const* in, size_t o) {
    const __m128i v = _mm_set_epi32(static_cast<int>(Load32(in[3] + o)), static_cast<int>(Load32(in[2] + o)),
                                    static_cast<int>(Load32(in[1] + o)), static_cast<int>(Load32(in[0] + o)));
    return _mm256_cvtepu8_epi16(v);
}

// The rounded means of four running sums, stored as pixel o of four rows.
__attribute__((target("avx2"))) inline void StoreFour(uint8_t* const* out, size_t o, __m256i sum,
                                                      __m256i bias, __m256i mul, __m128i shift) {
    const __m256i q = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(sum, bias), mul), shift);
    const __m128i b = _mm_packus_epi16(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
    Store32(out[0] + o, static_cast<uint32_t>(_mm_cvtsi128_si32(b)));
    Store32(out[1] + o, static_cast<uint32_t>(_mm_extract_epi32(b, 1)));
    Store32(out[2] + o, static_cast<uint32_t>(_mm_extract_epi32(b, 2)));
    Store32(out[3] + o, static_cast<uint32_t>(_mm_extract_epi32(b, 3)));
}

// Four rows at a time, one pixel of each row per step: the 16 lanes hold 4 rows x 4 channels, so every
// step is a handful of vector operations however wide the box is.
__attribute__((target("avx2"))) void RowPassAvx2(const uint8_t* src, uint8_t* dst, int w, int y0, int y1,
                                                 const Divider& div) {
    const size_t stride = static_cast<size_t>(w) * 4;
    const int r = div.r;
    const __m256i mul = _mm256_set1_epi16(static_cast<short>(div.m));
    const __m256i bias = _mm256_set1_epi16(static_cast<short>(r));
    const __m128i shift = _mm_cvtsi32_si128(div.shift);
    const __m256i first = _mm256_set1_epi16(static_cast<short>(r + 1));
    for (int y = y0; y < y1; y += 4) {
        const uint8_t* in[4];
        uint8_t* out[4];
        for (int k = 0; k < 4; ++k) {
            // A short last group repeats its last row: the same values written twice.
            const size_t yy = static_cast<size_t>(std::min(y + k, y1 - 1));
            in[k] = src + stride * yy;
            out[k] = dst + stride * yy;
        }
        const __m256i fv = LoadFour(in, 0);
        const __m256i lv = LoadFour(in, static_cast<size_t>(w - 1) * 4);
        __m256i sum = _mm256_mullo_epi16(fv, first);
        for (int k = 0; k < r; ++k)
            sum = _mm256_add_epi16(sum, LoadFour(in, static_cast<size_t>(std::min(k, w - 1)) * 4));
        int x = 0;
        const int headEnd = std::min(r + 1, w);
        for (; x < headEnd; ++x) {
            sum = _mm256_sub_epi16(
                _mm256_add_epi16(sum, LoadFour(in, static_cast<size_t>(std::min(x + r, w - 1)) * 4)), fv);
            StoreFour(out, static_cast<size_t>(x) * 4, sum, bias, mul, shift);
        }
        for (; x < w - r; ++x) {
            sum = _mm256_sub_epi16(_mm256_add_epi16(sum, LoadFour(in, static_cast<size_t>(x + r) * 4)),
                                   LoadFour(in, static_cast<size_t>(x - r - 1) * 4));
            StoreFour(out, static_cast<size_t>(x) * 4, sum, bias, mul, shift);
        }
        for (; x < w; ++x) {
            sum =
                _mm256_sub_epi16(_mm256_add_epi16(sum, lv), LoadFour(in, static_cast<size_t>(x - r - 1) * 4));
            StoreFour(out, static_cast<size_t>(x) * 4, sum, bias, mul, shift);
        }
    }
}

// Whole rows at a time: a running sum per byte column, 32 columns per step, reading two rows and writing
// one per output row, all in row order.
__attribute__((target("avx2"))) void ColumnPassAvx2(const uint8_t* src, uint8_t* dst, int w, int h, int y0,
                                                    int y1, const Divider& div, std::vector<uint16_t>& sums) {
    const size_t stride = static_cast<size_t>(w) * 4;
    const size_t vec = stride & ~size_t{31};
    const int r = div.r;
    const __m256i mul = _mm256_set1_epi16(static_cast<short>(div.m));
    const __m256i bias = _mm256_set1_epi16(static_cast<short>(r));
    const __m128i shift = _mm_cvtsi32_si128(div.shift);
    auto row = [&](int y) { return src + stride * static_cast<size_t>(std::clamp(y, 0, h - 1)); };
    sums.assign(stride, 0);
    uint16_t* s = sums.data();
    for (int k = y0 - 1 - r; k <= y0 - 1 + r; ++k) {
        const uint8_t* in = row(k);
        for (size_t b = 0; b < stride; ++b)
            s[b] = static_cast<uint16_t>(s[b] + in[b]);
    }
    for (int y = y0; y < y1; ++y) {
        const uint8_t* add = row(y + r);
        const uint8_t* sub = row(y - r - 1);
        uint8_t* out = dst + stride * static_cast<size_t>(y);
        size_t b = 0;
        for (; b < vec; b += 32) {
            __m256i* sp = reinterpret_cast<__m256i*>(s + b);
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(add + b));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sub + b));
            __m256i s0 = _mm256_loadu_si256(sp);
            __m256i s1 = _mm256_loadu_si256(sp + 1);
            s0 = _mm256_add_epi16(s0, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(a)));
            s1 = _mm256_add_epi16(s1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(a, 1)));
            s0 = _mm256_sub_epi16(s0, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(c)));
            s1 = _mm256_sub_epi16(s1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(c, 1)));
            _mm256_storeu_si256(sp, s0);
            _mm256_storeu_si256(sp + 1, s1);
            const __m256i q0 = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(s0, bias), mul), shift);
            const __m256i q1 = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(s1, bias), mul), shift);
            // packus works per 128-bit half; the permute puts the four quarters back in order.
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(q0, q1), 0xD8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b), packed);
        }
        for (; b < stride; ++b) {
            s[b] = static_cast<uint16_t>(s[b] + add[b] - sub[b]);
            const uint32_t n = uint32_t{s[b]} + static_cast<uint32_t>(r);
            out[b] = static_cast<uint8_t>((n * div.m) >> (16 + div.shift));
        }
    }
}

#endif

// A box of width 1 leaves the rows as they are.
void CopyRows(const uint8_t* src, uint8_t* dst, int w, int y0, int y1) {
    const size_t stride = static_cast<size_t>(w) * 4;
    std::memcpy(dst + stride * static_cast<size_t>(y0), src + stride * static_cast<size_t>(y0),
                stride * static_cast<size_t>(y1 - y0));
}

void RowPass(const uint8_t* src, uint8_t* dst, int w, int y0, int y1, const Divider& div) {
    if (div.r == 0) return CopyRows(src, dst, w, y0, y1);
#ifdef FLUME_BLUR_X86
    if (div.fast && HasAvx2()) return RowPassAvx2(src, dst, w, y0, y1, div);
#endif
    RowPassPlain(src, dst, w, y0, y1, div);
}

struct Scratch {
    std::vector<uint16_t> sums16;
    std::vector<uint32_t> sums32;
};

void ColumnPass(const uint8_t* src, uint8_t* dst, int w, int h, int y0, int y1, const Divider& div,
                Scratch& scratch) {
    if (div.r == 0) return CopyRows(src, dst, w, y0, y1);
#ifdef FLUME_BLUR_X86
    if (div.fast && HasAvx2()) return ColumnPassAvx2(src, dst, w, h, y0, y1, div, scratch.sums16);
#endif
    ColumnPassPlain(src, dst, w, h, y0, y1, div, scratch.sums32);
}

inline void CpuRelax() {
#ifdef FLUME_BLUR_X86
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Waits until `value` differs from `seen`: a spin of up to a millisecond (the next pass, or the next blur
// of a burst, is usually closer than that, and waking a sleeping thread costs far more on a virtual
// machine), then a sleep in the kernel so idle workers cost nothing.
template <typename T>
void AwaitChange(const std::atomic<T>& value, T seen) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    for (int i = 0;; ++i) {
        if (value.load(std::memory_order_acquire) != seen) return;
        // After a short busy spin, give the core away between looks: on a crowded machine the thread
        // being waited for may need it.
        if (i < 512)
            CpuRelax();
        else
            std::this_thread::yield();
        if ((i & 63) == 63 && std::chrono::steady_clock::now() > until) break;
    }
    while (value.load(std::memory_order_acquire) == seen)
        value.wait(seen, std::memory_order_acquire);
}

// One blur: six phases (the row and the column pass of each box), each cut into bands of rows. Every
// band of a phase may be taken by any worker, and a phase starts once every band of the one before is
// done: a worker the system has not scheduled yet holds nobody up, the others take its bands.
struct BlurJob {
    uint8_t* rgba = nullptr;
    int width = 0, height = 0, bands = 1;
    Divider divs[3];
    uint8_t* temp[2] = {nullptr, nullptr};
    Scratch* scratch = nullptr;  // one per worker
};

void RunBand(const BlurJob& job, int phase, int band, int worker) {
    const int y0 = static_cast<int>(static_cast<long long>(job.height) * band / job.bands);
    const int y1 = static_cast<int>(static_cast<long long>(job.height) * (band + 1) / job.bands);
    const int k = phase / 2;
    uint8_t* t = job.temp[k & 1];
    if (phase % 2 == 0)
        RowPass(job.rgba, t, job.width, y0, y1, job.divs[k]);
    else
        ColumnPass(t, job.rgba, job.width, job.height, y0, y1, job.divs[k], job.scratch[worker]);
}

#ifdef __EMSCRIPTEN__
// The browser build has no threads: the caller takes every band of the job itself. The bands (and so
// the picture) are the same as with the workers.
constexpr int kPoolThreads = 1;
#else
constexpr int kPoolThreads = ParallelGaussianBlur::kMaxWorkers;
#endif

// Seven threads kept for the life of the process (the caller is the eighth): starting threads for every
// blur would cost more than a small blur itself.
class BlurPool {
public:
    static constexpr int kPhases = 6;

    static BlurPool& Get() {
        static BlurPool pool;
        return pool;
    }

    // Runs the job on `workers` threads, the caller's included; returns when every band is done.
    void Run(const BlurJob& job, int workers) {
        workers = std::clamp(workers, 1, kPoolThreads);
        job_ = job;
        // A job's tag: a running count times 16 plus its worker count. The tag rides in the high half of
        // every band counter, so a worker still busy with an old job can never take a band of a new one.
        const uint32_t tag =
            (((generation_.load(std::memory_order_relaxed) >> 4) + 1) << 4) | static_cast<uint32_t>(workers);
        const uint64_t all = (uint64_t{tag} << 32) | static_cast<uint32_t>(job.bands);
        for (int p = 0; p < kPhases; ++p) {
            unclaimed_[p].store(all, std::memory_order_release);
            unfinished_[p].store(all, std::memory_order_release);
        }
        if (workers > 1) {
            generation_.store(tag, std::memory_order_release);
            generation_.notify_all();
        }
        Work(tag, 0);
        const uint64_t finished = uint64_t{tag} << 32;
        for (int i = 0; unfinished_[kPhases - 1].load(std::memory_order_acquire) != finished; ++i)
            Relax(i);
    }

    ~BlurPool() {
        stop_.store(true, std::memory_order_relaxed);
        generation_.store(((generation_.load(std::memory_order_relaxed) >> 4) + 1) << 4,
                          std::memory_order_release);
        generation_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

private:
    BlurPool() {
        for (int i = 1; i < kPoolThreads; ++i)
            threads_.emplace_back([this, i] { Loop(i); });
    }

    // A short busy spin, then giving the core away between looks: the band being waited for may be
    // held by a thread that needs it.
    static void Relax(int i) {
        if (i < 512)
            CpuRelax();
        else
            std::this_thread::yield();
    }

    void Loop(int index) {
        uint32_t seen = 0;
        for (;;) {
            AwaitChange(generation_, seen);
            seen = generation_.load(std::memory_order_acquire);
            if (stop_.load(std::memory_order_relaxed)) return;
            if (index < static_cast<int>(seen & 15)) Work(seen, index);
        }
    }

    // Takes bands of each phase in turn until none are left; returns early once the job is over.
    void Work(uint32_t tag, int worker) {
        const uint64_t finished = uint64_t{tag} << 32;
        for (int p = 0; p < kPhases; ++p) {
            if (p > 0)
                for (int i = 0;; ++i) {
                    const uint64_t v = unfinished_[p - 1].load(std::memory_order_acquire);
                    if (v == finished) break;
                    if ((v >> 32) != tag) return;
                    Relax(i);
                }
            for (;;) {
                uint64_t v = unclaimed_[p].load(std::memory_order_acquire);
                if ((v >> 32) != tag) return;
                if ((v & 0xFFFFFFFFu) == 0) break;
                if (!unclaimed_[p].compare_exchange_weak(v, v - 1, std::memory_order_acq_rel,
                                                         std::memory_order_acquire))
                    continue;
                // Holding a band keeps the job alive, so its description is safe to read.
                const int band = job_.bands - static_cast<int>(v & 0xFFFFFFFFu);
                RunBand(job_, p, band, worker);
                unfinished_[p].fetch_sub(1, std::memory_order_acq_rel);
            }
        }
    }

    BlurJob job_;
    std::atomic<uint32_t> generation_{0};
    std::atomic<uint64_t> unclaimed_[kPhases];
    std::atomic<uint64_t> unfinished_[kPhases];
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// The blur's own state: one blur at a time, buffers kept between blurs.
struct BlurState {
    std::mutex mutex;
    std::vector<uint8_t> temp[2];
    Scratch scratch[ParallelGaussianBlur::kMaxWorkers];
};

BlurState& State() {
    static BlurState state;
    return state;
}

}  // namespace

std::vector<int> ParallelGaussianBlur::BoxesForGauss(int sigma, int n) {
    const long long s2 = static_cast<long long>(sigma) * sigma;
    const double wIdeal = std::sqrt(static_cast<double>(12 * s2 / n + 1));
    int wl = static_cast<int>(std::floor(wIdeal));
    if (wl % 2 == 0) wl--;
    const int wu = wl + 2;
    const double mIdeal =
        static_cast<double>(12 * s2 - static_cast<long long>(n) * wl * wl - 4LL * n * wl - 3LL * n) /
        static_cast<double>(-4 * wl - 4);
    // The default rounding mode rounds halves to the even neighbour.
    const int m = static_cast<int>(std::nearbyint(mIdeal));
    std::vector<int> sizes;
    for (int i = 0; i < n; ++i)
        sizes.push_back(i < m ? wl : wu);
    return sizes;
}

void ParallelGaussianBlur::Blur(uint8_t* rgba, int width, int height, int sigma, int workers) {
    if (!rgba || width <= 0 || height <= 0) return;
    BlurState& st = State();
    std::lock_guard lock(st.mutex);
    const auto t0 = std::chrono::steady_clock::now();

    const std::vector<int> boxes = BoxesForGauss(std::abs(sigma), 3);
    Divider divs[3];
    for (int k = 0; k < 3; ++k)
        divs[k] = MakeDivider((boxes[static_cast<size_t>(k)] - 1) / 2);

    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    for (auto& t : st.temp)
        if (t.size() < bytes) t.resize(bytes);
    uint8_t* temp[2] = {st.temp[0].data(), st.temp[1].data()};

    if (workers <= 0) workers = kMaxWorkers;
    const int count = std::clamp(std::min(workers, height), 1, kMaxWorkers);
    BlurJob job;
    job.rgba = rgba;
    job.width = width;
    job.height = height;
    job.bands = count;
    for (int k = 0; k < 3; ++k)
        job.divs[k] = divs[k];
    job.temp[0] = temp[0];
    job.temp[1] = temp[1];
    job.scratch = st.scratch;
    BlurPool::Get().Run(job, count);

    TimeUsedMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void ParallelGaussianBlur::GaussianBlur(engine::Texture2D& texture, int Radial) {
    // Waking a worker costs more than blurring a few thousand pixels: small pictures use fewer workers.
    const long long pixels = static_cast<long long>(texture.width()) * texture.height();
    const int workers =
        static_cast<int>(std::clamp(pixels / kPixelsPerWorker, 1LL, static_cast<long long>(kMaxWorkers)));
    Blur(texture.GetRawTextureData(), texture.width(), texture.height(), Radial, workers);
    texture.Apply(false);
}

}  // namespace HC::Core

namespace {
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("ParallelGaussianBlur", engine::Statics::Order::Game,
                         [] { HC::Core::ParallelGaussianBlur::TimeUsedMilliseconds = 0; });
}  // namespace
