/*
 * Feeds AudioClip with sound built in memory, read from disk or given as raw floats, and checks
 * the samples, channel count, rate and length that come out. Input that cannot be used gives a
 * null clip, so the tests assert the pointer before they read from it. Lengths follow from frames
 * divided by frequency, where a frame holds one value for each channel.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AudioTestTools.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"

using namespace engine;

namespace {

// Writes each value low byte first, as WAV stores it. The cast to uint16_t keeps the sign out of
// the shift: -32768 is 0x8000 and becomes 0x00, 0x80.
std::vector<uint8_t> Bytes16(const std::vector<int16_t>& v) {
    std::vector<uint8_t> b;
    for (int16_t s : v) {
        b.push_back(static_cast<uint8_t>(s));
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return b;
}
// Copies the floats as they lie in memory, so the bytes have the host's order, which matches WAV
// on a little-endian machine.
std::vector<uint8_t> BytesF32(const std::vector<float>& v) {
    std::vector<uint8_t> b(v.size() * 4);
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

struct WavCase {
    const char* what;
    std::vector<uint8_t> file;
    int channels, frequency, frames;
    std::vector<float> expected;  // the first few samples, interleaved
};

TEST(AudioClip, ReadsWavSampleFormatsIntoFloats) {
    // 8-bit samples are unsigned around 128, so 192 becomes (192 - 128) / 128 = 0.5 and 0 becomes
    // -1. 16-bit samples are divided by 32768, and floats pass through unchanged. The stereo case
    // has four values but only two frames.
    const std::vector<WavCase> cases = {
        {"8-bit unsigned mono",
         audio_test::Wav(1, 1, 8000, 8, {128, 255, 0, 192}),
         1,
         8000,
         4,
         {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
        {"16-bit stereo",
         audio_test::Wav(1, 2, 22050, 16, Bytes16({0, 16384, -32768, 32767})),
         2,
         22050,
         2,
         {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
        {"32-bit float mono",
         audio_test::Wav(3, 1, 48000, 32, BytesF32({0.25f, -0.75f, 1.0f})),
         1,
         48000,
         3,
         {0.25f, -0.75f, 1.0f}},
    };
    for (const auto& c : cases) {
        auto clip = AudioClip::LoadFromMemory(c.file.data(), c.file.size(), c.what);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->frequency(), c.frequency) << c.what;
        EXPECT_EQ(clip->samples(), c.frames) << c.what;
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / c.frequency) << c.what;
        // Equal sizes are asserted first so that the loop can index both vectors.
        ASSERT_EQ(clip->data().size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(clip->data()[i], c.expected[i], 1e-3) << c.what;
    }
}

TEST(AudioClip, LoadsFilesByPathAndNamesThemAfterTheFile) {
    // The process id keeps test runs that go on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("flume_clip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto wav = audio_test::Wav(1, 1, 11025, 16, Bytes16(std::vector<int16_t>(11025, 1000)));
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load opens the file.
        std::ofstream(dir / "coin_pick.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    auto clip = AudioClip::Load((dir / "coin_pick.wav").string());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "coin_pick");
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    std::filesystem::remove_all(dir);
}

TEST(AudioClip, DecodesOggVorbis) {
    auto clip = AudioClip::Load(std::string(FLUME_AUDIO_TEST_DATA) + "/tone440.ogg");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "tone440");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    // The file holds half a second of a 440 Hz tone at amplitude 0.5.
    float peak = 0;
    int crossings = 0;
    const auto& d = clip->data();
    for (size_t i = 1; i < d.size(); ++i) {
        peak = std::max(peak, std::abs(d[i]));
        // A sine changes sign twice in each cycle: about 440 changes in 0.5 s, halved and divided
        // by the length, give 440 Hz.
        if ((d[i - 1] < 0) != (d[i] < 0)) ++crossings;
    }
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    EXPECT_NEAR(crossings / 2.0 / clip->length(), 440.0, 10.0);
}

TEST(AudioClip, UnreadableDataIsRefusedWithALogLine) {
    // The first two inputs start with a valid signature and go wrong after it, so recognising the
    // format is not enough to accept the data.
    std::vector<uint8_t> notWave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'};
    std::vector<uint8_t> notOgg = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    auto truncated = audio_test::Wav(1, 1, 8000, 16, Bytes16({1, 2, 3, 4}));
    // The whole file would be 52 bytes: a 44-byte header and four 2-byte samples. Cutting at 30
    // ends it inside the "fmt " chunk, before any sample.
    truncated.resize(30);
    for (const auto* bytes : {&notWave, &notOgg, &text, &truncated}) {
        // The count is taken anew for each input, so each refusal must add exactly one error, and
        // that line must carry the name passed in.
        int errors = Log::Count(Log::Level::Error);
        EXPECT_FALSE(AudioClip::LoadFromMemory(bytes->data(), bytes->size(), "bad"));
        EXPECT_EQ(Log::Count(Log::Level::Error), errors + 1);
        EXPECT_NE(Log::LastLine().find("bad"), std::string::npos);
    }
    EXPECT_FALSE(AudioClip::LoadFromMemory(nullptr, 0, "empty"));
    EXPECT_FALSE(AudioClip::Load("/nonexistent/flume/sound.wav"));
    EXPECT_NE(Log::LastLine().find("/nonexistent/flume/sound.wav"), std::string::npos);
}

TEST(AudioClip, CreateChecksTheShapeOfTheSamples) {
    // Eight values in two channels make 4 frames, and 4 / 100 Hz is 0.04 s.
    auto ok = AudioClip::Create("tool", std::vector<float>(8, 0.1f), 2, 100);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->samples(), 4);
    EXPECT_FLOAT_EQ(ok->length(), 0.04f);
    EXPECT_TRUE(AudioClip::Create("empty", {}, 1, 44100));
    struct Bad {
        size_t values;
        int channels, frequency;
    };
    // The cases in turn: 3 values do not divide into 2 channels, no channels, too many channels (9
    // values would divide evenly by 9), a zero frequency, and a frequency that is too high.
    for (const Bad& b :
         {Bad{3, 2, 44100}, Bad{4, 0, 44100}, Bad{9, 9, 44100}, Bad{4, 1, 0}, Bad{4, 1, 1000000}}) {
        EXPECT_FALSE(AudioClip::Create("bad", std::vector<float>(b.values), b.channels, b.frequency))
            << b.values << " " << b.channels << " " << b.frequency;
    }
}

}  // namespace
