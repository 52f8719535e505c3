// The recording reader on hostile variations of good recordings, a fixed number of them from a fixed
// seed (the same inputs in every build, the sanitizer run included): never a crash, a hang or an
// allocation beyond the file; what it accepts is a recording a race could have made, reads back the
// same, and the ghost rides it without leaving its track.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/race/GhostBoat.hpp"
#include "game/race/RunRecording.hpp"

namespace {

// Good recordings of a few shapes: a short win, a loss with pauses and a revive, a race that did not
// end, and one with long runs of equal frame times and steering values.
std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (int shape = 0; shape < 4; ++shape) {
        RunRecording r;
        r.seedMode = shape % 2 ? RunRecording::SeedMode::RaceScene : RunRecording::SeedMode::Process;
        r.seed = 1234u + static_cast<uint32_t>(shape);
        r.level = shape == 2 ? "Stages/Stage 18" : "Stages/Stage 3";
        r.clock.time = 2.5 * shape;
        r.clock.unscaledTime = 3.0 * shape;
        r.clock.fixedTime = 2.48 * shape;
        r.clock.accumulator = 0.004;
        r.clock.frameCount = 150 * shape;
        r.clock.fixedSteps = 124u * static_cast<uint64_t>(shape);
        const int frames = 120 + 90 * shape;
        for (int i = 0; i < frames; ++i)
            r.frameTimes.push_back(shape == 3 ? 1.0 / 60.0 : 1.0 / 60.0 + 0.0005 * (i % 7));
        r.startFrame = 30;
        const int steps = frames - 40;
        for (int i = 0; i < steps; ++i)
            r.steering.push_back(shape == 3 ? 0.25f : std::sin(0.05f * static_cast<float>(i)));
        for (int i = 0; i < steps; i += RunRecording::kGhostEvery) {
            const float t = 0.02f * static_cast<float>(i);
            r.ghost.push_back(
                {t, {std::sin(t), 0.4f, 9.0f * t}, {0, std::sin(0.1f * t), 0, std::cos(0.1f * t)}});
        }
        if (shape == 1)
            r.events = {{60, RunRecording::Event::Kind::Pause},
                        {75, RunRecording::Event::Kind::Resume},
                        {100, RunRecording::Event::Kind::Revive}};
        r.result = shape == 2   ? RunRecording::Result::None
                   : shape == 1 ? RunRecording::Result::Fail
                                : RunRecording::Result::Win;
        r.place = shape == 2 ? 0 : 1 + shape;
        r.raceTime = shape == 2 ? 0 : 0.02 * steps + 0.01;
        seeds.push_back(r.Encode());
    }
    return seeds;
}

uint32_t Crc32(const std::string& s, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= static_cast<uint8_t>(s[i]);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    std::string Mutate(const std::vector<std::string>& seeds) {
        std::string s = seeds[Below(seeds.size())];
        for (size_t k = 0, n = 1 + Below(3); k < n; ++k)
            Edit(s, seeds);
        // Most variations get a right checksum, so the checks behind it are reached.
        if (s.size() >= 4 && Below(4) != 0) {
            const uint32_t crc = Crc32(s, s.size() - 4);
            std::memcpy(s.data() + s.size() - 4, &crc, 4);
        }
        return s;
    }

private:
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    template <class T>
    void Put(std::string& s, size_t at, T v) {
        if (s.size() >= sizeof(T) && at <= s.size() - sizeof(T)) std::memcpy(s.data() + at, &v, sizeof(T));
    }

    void Edit(std::string& s, const std::vector<std::string>& seeds) {
        static const uint32_t kCounts[] = {0, 1, 2, 255, 256, 65535, 864000, 864001, 0x7FFFFFFF, 0xFFFFFFFF};
        static const double kDoubles[] = {std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          -1,
                                          0,
                                          1e300,
                                          -1e-300,
                                          5e-324};
        static const float kFloats[] = {std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        -1.0001f,
                                        1.0001f,
                                        3e38f,
                                        -0.0f,
                                        1e-45f};
        const size_t at = Below(s.size() + 1);
        switch (Below(8)) {
            case 0:  // a count or length field made extreme
                Put(s, at, kCounts[Below(std::size(kCounts))]);
                break;
            case 1:  // a double made NaN, infinite, negative or huge
                Put(s, at, kDoubles[Below(std::size(kDoubles))]);
                break;
            case 2:  // a float made the same
                Put(s, at, kFloats[Below(std::size(kFloats))]);
                break;
            case 3:  // random bytes
                for (size_t k = 0, n = 1 + Below(8); k < n && !s.empty(); ++k)
                    s[Below(s.size())] = static_cast<char>(Below(256));
                break;
            case 4:  // cut short
                s.resize(at);
                break;
            case 5:  // a stretch cut out
                s.erase(at, Below(64));
                break;
            case 6: {  // a piece of another recording spliced in
                const std::string& other = seeds[Below(seeds.size())];
                const size_t from = Below(other.size() + 1);
                s.insert(at, other.substr(from, Below(300)));
                break;
            }
            default: {  // a stretch repeated
                const std::string piece = s.substr(at, 1 + Below(40));
                for (size_t k = 0, n = Below(50); k < n; ++k)
                    s.insert(at, piece);
                break;
            }
        }
    }

    std::mt19937 rng_;
};

}  // namespace

TEST(RunRecordingFuzz, SurvivesHostileRecordings) {
    const std::vector<std::string> seeds = Seeds();
    for (const std::string& s : seeds) {
        std::string error;
        ASSERT_TRUE(RunRecording::Decode(s, &error)) << "a seed is refused: " << error;
    }
    Mutator mutate(20270103);
    constexpr int kInputs = 6000;
    int accepted = 0, refused = 0;
    for (int i = 0; i < kInputs; ++i) {
        const std::string bytes = mutate.Mutate(seeds);
        std::string error;
        std::optional<RunRecording> rec = RunRecording::Decode(bytes, &error);
        if (!rec) {
            ++refused;
            EXPECT_FALSE(error.empty()) << "input " << i << ": refused without a reason";
            continue;
        }
        ++accepted;
        EXPECT_EQ(rec->Implausible(), "") << "input " << i;
        // What was accepted reads back the same through the writer.
        std::optional<RunRecording> again = RunRecording::Decode(rec->Encode(), &error);
        ASSERT_TRUE(again) << "input " << i << ": " << error;
        EXPECT_EQ(again->frameTimes.size(), rec->frameTimes.size()) << "input " << i;
        EXPECT_EQ(again->steering, rec->steering) << "input " << i;
        EXPECT_EQ(again->ghost.size(), rec->ghost.size()) << "input " << i;
        // The ghost stays on its track at any moment of the race, and beyond it.
        if (!rec->ghost.empty()) {
            float lo = rec->ghost.front().position.z, hi = lo;
            for (const RunRecording::GhostSample& g : rec->ghost) {
                lo = std::min(lo, g.position.z);
                hi = std::max(hi, g.position.z);
            }
            for (double t : {-1.0, 0.0, 0.37, rec->raceTime / 2, rec->raceTime, 1e9,
                             std::numeric_limits<double>::quiet_NaN()}) {
                const float z = GhostBoat::PoseAt(*rec, t).position.z;
                EXPECT_TRUE(z >= lo - 1e-3f && z <= hi + 1e-3f) << "input " << i << " at " << t << ": " << z;
            }
        }
    }
    // Both ways out are exercised: some variations stay sound (a changed seed, a steering value
    // within its range), most are refused.
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, kInputs / 2);
}
