// The SDL_mixer backend with SDL's disk audio driver: the mix is written to a file, which the tests read
// back. The driver writes in real time, so the tests wait (with a time-out) for the file to grow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AudioTestTools.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using audio_test::Mix;

namespace {

constexpr size_t kBytesPerSecond = 44100 * 2 * sizeof(int16_t);
// What may already be mixed but not yet visible in the file when a test acts: the device buffer being
// played, the next one, and the file's own write buffer.
constexpr size_t kSlackBytes = 2 * 1024 * 4 + 8192;

class MixerDiskTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        path_ = std::filesystem::temp_directory_path() /
                ("flume_mix_" + std::to_string(::getpid()) + "_" + test + ".raw");
        Audio::ResetForTests();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        Audio::Init();
        ASSERT_TRUE(Audio::deviceOpen()) << "the disk audio driver did not open";
    }
    void TearDown() override {
        EngineTest::TearDown();
        Audio::ResetForTests();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }

    size_t FileSize() const {
        std::error_code ec;
        auto n = std::filesystem::file_size(path_, ec);
        return ec ? 0 : static_cast<size_t>(n);
    }
    // Runs frames in real time until `seconds` more of the mix are in the file (at most 20 s of waiting).
    void RunFor(double seconds) {
        const size_t target = FileSize() + static_cast<size_t>(seconds * kBytesPerSecond);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (FileSize() < target) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the disk driver stopped writing";
            Frames(1, 0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Closes the device (which flushes the file) and reads the whole mix.
    Mix Finish() {
        Audio::Shutdown();
        Mix m;
        std::ifstream in(path_, std::ios::binary);
        in.seekg(0, std::ios::end);
        m.samples.resize(static_cast<size_t>(in.tellg()) / sizeof(int16_t));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(m.samples.data()),
                static_cast<std::streamsize>(m.samples.size() * 2));
        return m;
    }
    AudioSource* Source(std::shared_ptr<AudioClip> clip) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }

    std::filesystem::path path_;
};

struct PlayCase {
    const char* what;
    float volume, pitch;
    int clipRate, clipChannels;
    double expectedHz, expectedSeconds;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.what;
}

class PlayedClip : public MixerDiskTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayedClip, AppearsInTheMixAtItsVolumePitchAndLength) {
    const PlayCase& c = GetParam();
    auto* s = Source(audio_test::Sine(441.0f, 0.4f, 0.8f, c.clipRate, c.clipChannels));
    s->set_volume(c.volume);
    s->set_pitch(c.pitch);
    s->Play();
    RunFor(0.4 / c.pitch + 0.2);
    Mix mix = Finish();

    auto [first, last] = mix.Loud();
    ASSERT_LT(first, last) << "nothing audible was written";
    EXPECT_NEAR(mix.Peak(), 0.8 * 32767 * c.volume, 0.02 * 32767);
    EXPECT_NEAR((last - first) / 44100.0, c.expectedSeconds, 0.01);
    EXPECT_NEAR(mix.Frequency(first, last), c.expectedHz, c.expectedHz * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayedClip,
                         ::testing::Values(PlayCase{"full", 1.0f, 1.0f, 44100, 1, 441, 0.4},
                                           PlayCase{"half_volume", 0.5f, 1.0f, 44100, 1, 441, 0.4},
                                           PlayCase{"double_pitch", 1.0f, 2.0f, 44100, 1, 882, 0.2},
                                           PlayCase{"stereo_22kHz", 1.0f, 1.0f, 22050, 2, 441, 0.4}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MixerDiskTest, OneShotsOverlapAndAddUp) {
    auto* s = Source(nullptr);
    auto level = audio_test::Level(0.2f, 0.6f);
    s->PlayOneShot(level);
    s->PlayOneShot(level);
    RunFor(0.8);
    Mix mix = Finish();
    // Two copies of a constant 0.2 sound at once: 0.4 wherever both play, whatever their phase.
    EXPECT_NEAR(mix.Peak(), 0.4 * 32767, 0.01 * 32767);
}

TEST_F(MixerDiskTest, SourcePausedAsItIsPlayedStaysSilent) {
    auto* s = Source(audio_test::Sine(441.0f, 2.0f));
    s->loop = true;
    s->Play();
    s->Pause();
    RunFor(0.5);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::voiceCount(), 1);  // held, not dropped
    Mix mix = Finish();
    ASSERT_GT(mix.frames(), 44100u / 4);
    EXPECT_EQ(mix.Peak(), 0);
}

TEST_F(MixerDiskTest, PausingAPlayingSourceSilencesTheRestOfTheMix) {
    auto* s = Source(audio_test::Sine(441.0f, 2.0f));
    s->loop = true;
    s->Play();
    RunFor(0.3);
    s->Pause();
    const size_t pausedAt = FileSize();
    RunFor(0.5);
    Mix mix = Finish();
    const size_t quietFrom = (pausedAt + kSlackBytes) / 4;
    ASSERT_GT(mix.frames(), quietFrom + 44100 / 4);
    EXPECT_GT(mix.Peak(0, pausedAt / 4), 20000) << "the source never sounded before the pause";
    EXPECT_EQ(mix.Peak(quietFrom), 0) << "sound after the pause";
}

}  // namespace
