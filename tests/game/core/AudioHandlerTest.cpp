/*
 * Runs the game's audio service on silent output and checks its switches, effects, loop, repeated
 * play and music, then its life across scene reloads and session events. A test stores any keys it
 * needs, builds the service, calls it and steps frames, because players start and stop as frames
 * pass; it then looks at the voice count or at the players. The switches, the service instance and
 * the stored preferences are shared by the whole process, so keys must be in place before a
 * service is activated.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using HC::Core::AudioHandler;
using HC::Core::TimeManager;
using HC::Core::User;

namespace {

// One channel of constant samples at 44100 per second, so the length fixes the playing time: 0.1 s
// is 4410 samples, or six frames at 60 per second.
std::shared_ptr<AudioClip> Beep(const std::string& name, float seconds = 0.1f) {
    return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(44100 * seconds), 0.1f), 1, 44100);
}

// These defaults count just where the matching key is absent from the store.
struct AudioSetup {
    bool defaultSounds = true;
    bool defaultMusic = true;
};

// The audio object as the game scene builds it, with short clips of its own.
AudioHandler* MakeAudio(AudioSetup setup = {}) {
    AudioHandler* a = AudioHandler::CreateInactive("Audio");
    // Two seconds is 120 frames, so the music still sounds through the 29 frames of the effects
    // test, which counts voices on top of it.
    a->musicSource->clip = Beep("track", 2.0f);
    a->defaultSoundOnState = setup.defaultSounds;
    a->defaultMusicOnState = setup.defaultMusic;
    a->clips = {{"key_pickUp", Beep("key_pickUp")}, {"giftJump", Beep("giftJump")}};
    a->music = {{"main", Beep("main", 2.0f)}};
    // Activation comes last because it settles the switches from the stored keys or the defaults
    // set above; defaults assigned afterwards would come too late.
    a->gameObject()->SetActive(true);
    return a;
}

class AudioService : public testing_support::EmptyStoreTest {
protected:
    void SetUp() override {
        EmptyStoreTest::SetUp();
        // Cleared before and after each test, so that no voice from another test enters the
        // counts.
        Audio::ResetForTests();
        Audio::UseSilent();
    }
    void TearDown() override {
        EmptyStoreTest::TearDown();
        Audio::ResetForTests();
    }
    // The sounds that start at the end of the frame.
    int VoicesAfterFrame() {
        Frames(1);
        return Audio::voiceCount();
    }
};

TEST_F(AudioService, SwitchesComeFromTheirKeysOrTheDefaults) {
    struct {
        const char* name;
        int storedSounds, storedMusic;  // -1: absent
        AudioSetup setup;
        bool soundsOn, musicOn;
    } cases[] = {
        {"fresh install, defaults on", -1, -1, {true, true}, true, true},
        {"fresh install, defaults off", -1, -1, {false, false}, false, false},
        {"stored on overrides default off", 1, 1, {false, false}, true, true},
        {"stored off overrides default on", 0, 0, {true, true}, false, false},
        {"mixed", 1, 0, {true, true}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share process-wide state. The old scene goes, the first service is forgotten,
        // as it would otherwise keep serving in place of the new one, and the keys are erased so
        // that -1 really means absent.
        SceneManager::UnloadAll();
        AudioHandler::ResetForTests();
        PlayerPrefs::DeleteAll();
        if (c.storedSounds >= 0) PlayerPrefs::SetInt("sounds", c.storedSounds);
        if (c.storedMusic >= 0) PlayerPrefs::SetInt("music", c.storedMusic);
        AudioHandler* a = MakeAudio(c.setup);
        // The switches are right as soon as the object is active; the player needs a frame first.
        EXPECT_EQ(AudioHandler::soundsOn, c.soundsOn);
        EXPECT_EQ(AudioHandler::musicOn(), c.musicOn);
        Frames(1);
        EXPECT_EQ(a->musicSource->isPlaying(), c.musicOn);
    }
}

TEST_F(AudioService, SaveWritesBothKeysAsOneOrZero) {
    MakeAudio();
    AudioHandler::soundsOn = false;
    AudioHandler::instance->SaveAudioSettings();
    // The fallback of -1 tells a missing key from a stored 0. The second half swaps the two
    // values, which would expose keys written the wrong way round.
    EXPECT_EQ(PlayerPrefs::GetInt("sounds", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("music", -1), 1);
    AudioHandler::set_musicOn(false);
    AudioHandler::soundsOn = true;
    AudioHandler::instance->SaveAudioSettings();
    EXPECT_EQ(PlayerPrefs::GetInt("sounds", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("music", -1), 0);
}

TEST_F(AudioService, MusicSwitchStartsAndStopsTheMusicPlayer) {
    AudioHandler::set_musicOn(true);  // no service yet: only stored
    EXPECT_TRUE(AudioHandler::musicOn());
    AudioHandler::set_musicOn(false);
    // Stored as 0 so that the service made next starts with its music off, although its default is
    // on.
    PlayerPrefs::SetInt("music", 0);
    AudioHandler* a = MakeAudio();
    Frames(1);
    EXPECT_FALSE(a->musicSource->isPlaying());
    AudioHandler::set_musicOn(true);
    Frames(1);
    EXPECT_TRUE(a->musicSource->isPlaying());
    AudioHandler::set_musicOn(false);
    Frames(1);
    EXPECT_FALSE(a->musicSource->isPlaying());
}

TEST_F(AudioService, EffectsPlayByNameOnlyWhileSoundsAreOn) {
    AudioHandler* a = MakeAudio();
    const int base = VoicesAfterFrame();  // the music
    a->PlayClip("no_such_clip");
    // An unknown name starts no voice and is otherwise ignored.
    EXPECT_EQ(VoicesAfterFrame(), base);
    a->PlayClip("key_pickUp");
    a->PlayClip("key_pickUp");  // one-shots overlap
    EXPECT_EQ(VoicesAfterFrame(), base + 2);
    Frames(12);  // 0.2 s: the clips have played out
    EXPECT_EQ(Audio::voiceCount(), base);

    a->PlayClip("key_pickUp", 0.5f, 1.5f);
    // The third argument is the pitch. It is set on the shared source, not on the single shot.
    EXPECT_EQ(VoicesAfterFrame(), base + 1);
    EXPECT_FLOAT_EQ(a->soundSource->pitch(), 1.5f);  // stays for later one-shots
    Frames(12);

    // The switch is consulted at play time, so all four ways of playing an effect fall silent
    // without rebuilding the service.
    AudioHandler::soundsOn = false;
    a->PlayClip("key_pickUp");
    a->PlayClip("key_pickUp", 1, 1);
    a->PlayClipLoop("giftJump");
    a->PlayRapid("giftJump", 0.2f);
    EXPECT_EQ(VoicesAfterFrame(), base);
    EXPECT_TRUE(a->musicSource->isPlaying());  // music is not a sound effect
}

TEST_F(AudioService, LoopAndMusicByName) {
    AudioHandler* a = MakeAudio();
    a->PlayClipLoop("giftJump");
    a->LoadMusic("main");
    Frames(1);
    EXPECT_TRUE(a->soundLoopSource->isPlaying());
    EXPECT_EQ(a->soundLoopSource->clip->name, "giftJump");
    EXPECT_EQ(a->musicSource->clip->name, "main");
    // Loading music while the switch is off must not start the player.
    AudioHandler::set_musicOn(false);
    a->LoadMusic("main");
    Frames(1);
    EXPECT_FALSE(a->musicSource->isPlaying());
}

TEST_F(AudioService, RapidPlayRepeatsOnGameTimeUntilStopped) {
    AudioHandler::ResetForTests();
    // With the music off, the voices counted below come from the repeated effect alone.
    PlayerPrefs::SetInt("music", 0);
    AudioHandler* a = MakeAudio();
    int started = 0, previous = Audio::voiceCount();
    a->PlayRapid("giftJump", 0.25f);
    for (int i = 0; i < 60; ++i) {  // 1 s: plays at 0, 0.25, 0.5, 0.75 (each 0.1 s long)
        Frames(1);
        // A rise in the count marks one start. The clip ends 0.15 s before the next play is due,
        // so the count drops back to zero in between. A fifth play would fall at 1 s, just past
        // the loop.
        if (Audio::voiceCount() > previous) ++started;
        previous = Audio::voiceCount();
    }
    EXPECT_EQ(started, 4);
    a->StopRapidPlay();
    // Half a second more reaches the play that would be due at 1.5 s, so a repeat still running
    // would be sounding in the last frame.
    Frames(30);
    EXPECT_EQ(VoicesAfterFrame(), 0);
}

// A reload brings another audio object; the first keeps serving and survives the unload.
TEST_F(AudioService, FirstServiceSurvivesReloadsAndLaterOnesStayInert) {
    SceneManager::SetBuildList({{"Loading", [] {}}, {"Game", [] { MakeAudio(); }}});
    SceneManager::LoadSceneImmediate(1);
    AudioHandler* first = AudioHandler::instance;
    ASSERT_NE(first, nullptr);
    // Kept as a number, so the service can be recognised after the reload without touching the old
    // pointer.
    const int id = first->GetInstanceID();
    SceneManager::LoadScene(1);
    // Unlike the immediate load above, this one is given frames in which to take effect.
    Frames(2);
    ASSERT_TRUE(AudioHandler::instance);
    EXPECT_EQ(AudioHandler::instance->GetInstanceID(), id);
    // The survivor in the persistent scene and the inert newcomer in the reloaded one.
    EXPECT_EQ(FindObjectsOfType<AudioHandler>().size(), 2u);
    EXPECT_EQ(AudioHandler::instance->gameObject()->scene(), SceneManager::GetPersistentScene());
}

// The static restart reaches every restart; pause and resume reach the session of every level.
TEST_F(AudioService, SessionEventsDriveTheLoopAndMusicPlayers) {
    SceneManager::SetBuildList({{"Loading", [] {}}, {"Game", [] {
                                                         GameObject::Create("Session")->AddComponent<User>();
                                                         MakeAudio();
                                                     }}});
    SceneManager::LoadSceneImmediate(1);
    Frames(1);
    // This pointer stays good across the restart because the first service outlives scene loads.
    // The session does not, so User::instance is read afresh at each step.
    AudioHandler* a = AudioHandler::instance;
    a->PlayClipLoop("giftJump");
    Frames(1);
    User::instance->PauseGame();
    Frames(1);
    EXPECT_FALSE(a->musicSource->isPlaying());
    EXPECT_FALSE(a->soundLoopSource->isPlaying());
    User::instance->ResumeGame();
    Frames(1);
    EXPECT_TRUE(a->musicSource->isPlaying());
    EXPECT_TRUE(a->soundLoopSource->isPlaying());

    User::instance->Restart();
    // Both players must still be quiet once the new level has been built, though it brings another
    // audio object with its music on by default.
    Frames(2);
    EXPECT_FALSE(a->musicSource->isPlaying());
    EXPECT_FALSE(a->soundLoopSource->isPlaying());

    // The second level's session pauses and resumes the music too, and its restart stops it.
    AudioHandler::set_musicOn(false);
    // Switched off just above so that this is a real change, which starts the player that the
    // restart had stopped.
    AudioHandler::set_musicOn(true);
    Frames(1);
    User::instance->PauseGame();
    Frames(1);
    EXPECT_FALSE(a->musicSource->isPlaying());
    User::instance->ResumeGame();
    Frames(1);
    EXPECT_TRUE(a->musicSource->isPlaying());
    User::instance->Restart();
    Frames(1);
    EXPECT_FALSE(a->musicSource->isPlaying());
}

// Resuming asks the players to play again; a player whose switch is off stays quiet.
TEST_F(AudioService, ResumeKeepsSwitchedOffPlayersQuiet) {
    // Stored before the scene loads, since the service takes up its switches while the scene is
    // being built.
    PlayerPrefs::SetInt("music", 0);
    SceneManager::SetBuildList({{"Loading", [] {}}, {"Game", [] {
                                                         GameObject::Create("Session")->AddComponent<User>();
                                                         MakeAudio();
                                                     }}});
    SceneManager::LoadSceneImmediate(1);
    Frames(1);
    User::instance->PauseGame();
    User::instance->ResumeGame();
    Frames(1);
    EXPECT_FALSE(AudioHandler::instance->musicSource->isPlaying());
}

}  // namespace
