// What a source does as the game sees it, on the silent backend (voices play out on the clock).
#include <gtest/gtest.h>

#include "AudioTestTools.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "support/EngineFixture.hpp"
#include "support/RecordingAudio.hpp"

using namespace engine;

namespace {

// Puts each test on the silent backend, where only the frames it runs move the sound on. Two tests
// replace that backend: one installs a recorder, the other resets the audio and calls Init itself.
class AudioSourceTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Audio::ResetForTests();
        Audio::UseSilent();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Audio::ResetForTests();
    }
    // Frames of 0.1 s.
    void Tenths(int n) { Frames(n, 0.1); }
    // The component is added to an active object before it has a clip, so the tests start their
    // sound with an explicit Play.
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop = false) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
};

TEST_F(AudioSourceTest, PlayRunsTheClipToItsEndOnTheUnscaledClock) {
    // A length of 0.95 s falls between two frame steps, so rounding cannot decide when the clip
    // ends. Ten frames, the first of which only starts it, reach 0.9 s; the eleventh passes the
    // end.
    auto* s = Source(audio_test::Level(0.1f, 0.95f));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    Tenths(1);               // started at the end of this frame
    Time::set_timeScale(0);  // audio ignores the time scale
    Tenths(4);
    EXPECT_NEAR(s->time(), 0.4f, 1e-4);
    Time::set_timeScale(1);
    Tenths(5);
    EXPECT_TRUE(s->isPlaying());
    Tenths(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(Audio::voiceCount(), 0);
}

TEST_F(AudioSourceTest, LoopedClipPlaysOnAndItsTimeWraps) {
    auto* s = Source(audio_test::Level(0.1f, 0.5f), true);
    s->Play();
    // Thirteen frames give twelve steps, 1.2 s, which wraps in a 0.5 s clip to 0.2.
    Tenths(13);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PitchSpeedsUpTheClockAndIsClamped) {
    auto* s = Source(audio_test::Level(0.1f, 1.0f));
    s->set_pitch(2.0f);
    s->Play();
    // Three steps of 0.1 s at double pitch move the clip by 0.6 s. Three more would take it to 1.2
    // s, past its end.
    Tenths(4);
    EXPECT_NEAR(s->time(), 0.6f, 1e-4);
    Tenths(3);
    EXPECT_FALSE(s->isPlaying());
    // Pitch is clamped to 0.05 to 3 instead of being refused, so a negative value plays very
    // slowly, not backwards.
    s->set_pitch(10.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 3.0f);
    s->set_pitch(-1.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 0.05f);
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndUnPauseGoesOnFromThere) {
    auto* s = Source(audio_test::Level(0.1f, 1.0f));
    s->Play();
    Tenths(4);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Two seconds go by, twice the clip's length, so a clock that still ran would have ended it.
    Tenths(20);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // The voice has already started, so both frames count: 0.3 + 0.2 = 0.5.
    Tenths(2);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClipAndEndOnTheirOwn) {
    auto* s = Source(audio_test::Level(0.1f, 2.0f), true);
    auto clink = audio_test::Level(0.1f, 0.25f);
    s->Play();
    s->PlayOneShot(clink);
    Tenths(1);
    s->PlayOneShot(clink, 0.5f);
    s->PlayOneShot(clink);
    // The clip, the first clink and the two just requested: voices count even before the frame
    // that starts them.
    EXPECT_EQ(Audio::voiceCount(), 4);
    // The first clink has now played 0.3 s of its 0.25 s, the later two only 0.2 s. One more frame
    // ends those as well and leaves the looping clip.
    Tenths(3);
    EXPECT_EQ(Audio::voiceCount(), 3);  // the first one-shot has ended
    Tenths(1);
    EXPECT_EQ(Audio::voiceCount(), 1);
    EXPECT_TRUE(s->isPlaying());

    auto* quiet = Source(nullptr);
    quiet->PlayOneShot(clink);
    Tenths(1);
    EXPECT_FALSE(quiet->isPlaying());  // one-shots are not the source's clip
    // These are the looping clip of the first source and the clink of the quiet one.
    EXPECT_EQ(Audio::voiceCount(), 2);
}

TEST_F(AudioSourceTest, PauseAndStopReachTheOneShotsToo) {
    auto* s = Source(audio_test::Level(0.1f, 2.0f));
    s->Play();
    s->PlayOneShot(audio_test::Level(0.1f, 1.0f));
    Tenths(1);
    s->Pause();
    Tenths(20);
    EXPECT_EQ(Audio::voiceCount(), 2);  // nothing ran out while paused
    s->UnPause();
    s->Stop();
    EXPECT_EQ(Audio::voiceCount(), 0);
}

TEST_F(AudioSourceTest, PausedBeforeItsFirstFrameItStartsOnlyWhenUnpaused) {
    auto* s = Source(audio_test::Level(0.1f, 1.0f));
    s->Play();
    s->Pause();
    Tenths(5);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->UnPause();
    // The first frame after UnPause starts the voice and the other two move it to 0.2 s, just as
    // after a plain Play.
    Tenths(3);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtEveryActivationAndDeactivationStops) {
    auto* go = GameObject::Create("music");
    // The object is inactive while the clip is set, so its activation already finds something to
    // play.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = audio_test::Level(0.1f, 5.0f);
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    Tenths(3);
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::voiceCount(), 0);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);  // from the start again
    s->playOnAwake = false;
    // Disabling ends the sound started above; enabling would start it again if playOnAwake were
    // still on.
    s->set_enabled(false);
    s->set_enabled(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourcePlaysNothingAndSaysSo) {
    auto* s = Source(audio_test::Level(0.1f, 1.0f));
    s->set_enabled(false);
    int warnings = Log::Count(Log::Level::Warning);
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_EQ(Audio::voiceCount(), 0);
    // Play and PlayOneShot each log a warning of their own.
    EXPECT_EQ(Log::Count(Log::Level::Warning), warnings + 2);
}

TEST_F(AudioSourceTest, DestroyingTheObjectEndsItsSounds) {
    auto* s = Source(audio_test::Level(0.1f, 5.0f), true);
    s->Play();
    s->PlayOneShot(s->clip);
    Object::Destroy(s->gameObject());
    // The clip loops and the one-shot lasts 5 s, so after a single frame only the destruction can
    // have ended them.
    Tenths(1);
    EXPECT_EQ(Audio::voiceCount(), 0);
}

TEST_F(AudioSourceTest, ACopyKeepsTheSettingsButPlaysNothingYet) {
    auto* s = Source(audio_test::Level(0.1f, 5.0f), true);
    // With this on, the copy would start its clip as soon as it became active.
    s->playOnAwake = false;
    s->set_volume(0.3f);
    s->set_pitch(1.5f);
    s->Play();
    auto* copy = Instantiate(s->gameObject())->GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isPlaying());
    // Compares the pointers: the copy shares the clip instead of duplicating its samples.
    EXPECT_EQ(copy->clip, s->clip);
    EXPECT_TRUE(copy->loop);
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    EXPECT_FLOAT_EQ(copy->pitch(), 1.5f);
    EXPECT_EQ(Audio::voiceCount(), 1);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySoundAndKeepsEachSourcesOwnState) {
    auto* a = Source(audio_test::Level(0.1f, 1.0f));
    auto* b = Source(audio_test::Level(0.1f, 1.0f));
    a->Play();
    b->Play();
    Tenths(2);
    b->Pause();
    AudioListener::set_pause(true);
    // Only a is held by the global pause alone, so lifting it lets a go on from 0.1 while b stays
    // where it was.
    Tenths(5);
    EXPECT_NEAR(a->time(), 0.1f, 1e-4);
    AudioListener::set_pause(false);
    Tenths(1);
    EXPECT_NEAR(a->time(), 0.2f, 1e-4);
    EXPECT_NEAR(b->time(), 0.1f, 1e-4);  // still paused by its own Pause
    EXPECT_FALSE(b->isPlaying());
    AudioListener::set_volume(2.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioSourceTest, SourceVolumeOneShotScaleAndGlobalVolumeMultiply) {
    // Takes the place of the silent backend from SetUp, so it must come before anything plays.
    auto& rec = testing_support::RecordingAudio::Install();
    auto music = audio_test::Level(0.1f, 5.0f);
    // Both clips come from the same helper with the same name, so they are renamed to tell the
    // records apart.
    music->name = "music";
    auto clink = audio_test::Level(0.1f, 0.5f);
    clink->name = "clink";
    auto* s = Source(music, true);
    s->set_volume(0.5f);
    s->set_pitch(1.5f);
    AudioListener::set_volume(0.8f);
    s->Play();
    s->PlayOneShot(clink, 0.5f);
    // Voices start at the end of a frame, so this one lets both reach the recorder before the
    // mute.
    Tenths(1);
    s->set_mute(true);  // silences what plays, and what plays next
    s->PlayOneShot(clink);
    Tenths(1);
    ASSERT_EQ(rec.played.size(), 3u);
    EXPECT_EQ(rec.played[0].clip, "music");
    // 0.5 for the source times 0.8 for the listener is 0.4; the one-shot's own 0.5 makes it 0.2.
    // The records keep the volume from the start of each sound, so the later mute does not change
    // them.
    EXPECT_FLOAT_EQ(rec.played[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(rec.played[0].pitch, 1.5f);
    EXPECT_TRUE(rec.played[0].loop);
    EXPECT_EQ(rec.played[1].clip, "clink");
    EXPECT_FLOAT_EQ(rec.played[1].volume, 0.2f);
    EXPECT_FALSE(rec.played[1].loop);
    EXPECT_FLOAT_EQ(rec.played[2].volume, 0.0f);  // muted
    s->Stop();
    EXPECT_EQ(rec.stopped, (std::vector<std::string>{"music", "clink", "clink"}));
}

TEST_F(AudioSourceTest, WithoutAnyDeviceTheGameCarriesOnSilentAfterOneLogLine) {
    // Drops the silent backend chosen in SetUp, so that Init looks for a device, and SDL reads the
    // driver name from the environment when it does.
    Audio::ResetForTests();
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    int warnings = Log::Count(Log::Level::Warning);
    Audio::Init();
    EXPECT_FALSE(Audio::deviceOpen());
    EXPECT_EQ(Log::Count(Log::Level::Warning), warnings + 1);
    EXPECT_NE(Log::LastLine().find("silent"), std::string::npos);
    Audio::Shutdown();
    Audio::Init();  // opened again: no second line
    EXPECT_EQ(Log::Count(Log::Level::Warning), warnings + 1);
    auto* s = Source(audio_test::Level(0.1f, 0.5f));
    s->Play();
    // The fallback keeps the clock going: three frames reach 0.2 s of the 0.5 s clip, and seven go
    // past its end.
    Tenths(3);
    EXPECT_TRUE(s->isPlaying());
    Tenths(4);
    EXPECT_FALSE(s->isPlaying());
    // The variable belongs to the whole process, so later tests would otherwise inherit the
    // missing driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
