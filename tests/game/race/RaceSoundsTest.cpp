/*
 * Checks which clip each race event plays, by raising the event by hand and reading back what the
 * audio output was asked to play. The fixture puts a recording output in place of the real one and
 * fills an AudioHandler with short named clips. A test builds its boats or screen first, then adds
 * RaceSounds, and calls Heard once to drop the level's opening music. From then on each call to
 * Heard covers only what was played since the one before, so the order of the calls matters.
 */
#include "game/race/RaceSounds.hpp"

#include <algorithm>

#include "RaceFixture.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/race/BoatLook.hpp"
#include "support/RecordingAudio.hpp"

using namespace engine;
using HC::Core::AudioHandler;

namespace {

// 4410 mono samples at 44100 Hz make a clip of 0.1 s. The clips all hold the same samples, so only
// the name tells them apart.
std::shared_ptr<AudioClip> Beep(const std::string& name) {
    return AudioClip::Create(name, std::vector<float>(4410, 0.1f), 1, 44100);
}

class RaceSoundsTest : public testing_support::RaceTest {
protected:
    testing_support::RecordingAudio* audio = nullptr;

    void SetUp() override {
        RaceTest::SetUp();
        Audio::ResetForTests();
        audio = &testing_support::RecordingAudio::Install();
        // The handler is made inactive and switched on last, so that its sound states, clips and
        // music are filled in before it wakes.
        AudioHandler* a = AudioHandler::CreateInactive("Audio");
        a->defaultSoundOnState = a->defaultMusicOnState = true;
        for (const char* n :
             {"boost", "punch", "crash", "splash", "water_land", "swish", "win", "lose", "UI_click"})
            a->clips[n] = Beep(n);
        a->music = {{"main", Beep("main")}};
        a->gameObject()->SetActive(true);
    }
    void TearDown() override {
        RaceTest::TearDown();
        Audio::ResetForTests();
    }
    // Runs one frame before reading, so sounds that come from a state checked each frame are
    // caught along with those played straight from an event. Emptying the record keeps one step's
    // sounds out of the next expectation. Comparing the whole list also proves that nothing else
    // was played.
    std::vector<std::string> Heard() {
        Frames(1);
        std::vector<std::string> out;
        for (const auto& p : audio->played)
            out.push_back(p.clip);
        audio->played.clear();
        return out;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    RaceSounds* Sounds() { return GameObject::Create("Level")->AddComponent<RaceSounds>(); }
};

}  // namespace

TEST_F(RaceSoundsTest, MusicStartsWithTheLevel) {
    Sounds();
    EXPECT_TRUE(Has(Heard(), "main"));
}

TEST_F(RaceSoundsTest, PunchNearThePlayerCrashFarAwayAndThePlayersOwnCrash) {
    // The rivals stand 3, 30 and 300 from the player, one in each band: a punch, a crash and
    // silence. The player's own wreck is a crash although its distance is zero, so it must not go
    // through the rule for near rivals.
    Boat* me = MakeBoat("Me", 0, false);
    Boat* near = MakeBoat("Near", 3, true);
    Boat* far = MakeBoat("Far", 30, true);
    Boat* distant = MakeBoat("Distant", 300, true);
    Sounds();
    Heard();

    near->onDead().Invoke();
    EXPECT_EQ(Heard(), std::vector<std::string>{"punch"});
    far->onDead().Invoke();
    EXPECT_EQ(Heard(), std::vector<std::string>{"crash"});
    distant->onDead().Invoke();
    EXPECT_TRUE(Heard().empty());
    me->onDead().Invoke();
    EXPECT_EQ(Heard(), std::vector<std::string>{"crash"});
}

// Each knock the player's boat takes has its sound; a rival's is heard only close by.
TEST_F(RaceSoundsTest, KnocksOfThePlayerAndOfRivalsNearby) {
    // A rival 8 away is heard and one 60 away is not, for all four kinds of knock.
    Boat* me = MakeBoat("Me", 0, false);
    Boat* near = MakeBoat("Near", 8, true);
    Boat* far = MakeBoat("Far", 60, true);
    Sounds();
    Heard();
    const std::pair<Boat::Knock, const char*> cases[] = {{Boat::Knock::Bouncer, "punch"},
                                                         {Boat::Knock::Buoy, "splash"},
                                                         {Boat::Knock::Wall, "swish"},
                                                         {Boat::Knock::Landing, "water_land"}};
    for (const auto& [knock, clip] : cases) {
        me->onKnock.Invoke(knock);
        EXPECT_EQ(Heard(), std::vector<std::string>{clip});
        near->onKnock.Invoke(knock);
        EXPECT_EQ(Heard(), std::vector<std::string>{clip});
        far->onKnock.Invoke(knock);
        EXPECT_TRUE(Heard().empty()) << clip;
    }
}

TEST_F(RaceSoundsTest, BoostOnceWhenThePlayerIsBoostedAndSplashesOnLandingAndDrowning) {
    Boat* me = MakeBoat("Me", 0, false);
    Boat* bot = MakeBoat("Bot", 10, true);
    // The wreck's splash is its look's.
    bot->look = bot->gameObject()->AddComponent<BoatLook>();
    Sounds();
    Heard();

    // The flag stays set for the rest of the test. The boost sound belongs to the change from
    // false to true, so the second frame must not bring it again.
    me->isBoosted = true;
    EXPECT_TRUE(Has(Heard(), "boost"));
    EXPECT_FALSE(Has(Heard(), "boost"));  // still boosted: no second whoosh
    bot->isBoosted = true;
    EXPECT_FALSE(Has(Heard(), "boost"));

    me->onLand().Invoke();
    EXPECT_TRUE(Has(Heard(), "splash"));
    // This flag is also left set: the splash comes in the first frame after it, and the next frame
    // is silent.
    bot->look->boatDrowned = true;
    EXPECT_EQ(Heard(), std::vector<std::string>{"water_land"});
    EXPECT_TRUE(Heard().empty());
}

TEST_F(RaceSoundsTest, WinLoseAndButtonClicks) {
    GameObject* screen = GameObject::Create("Screen");
    auto* button = GameObject::Create("Done", screen->transform())->AddComponent<ui::Button>();
    // The screen is switched off before RaceSounds exists, so the click below shows that buttons
    // on closed screens get their sound too.
    screen->SetActive(false);
    Sounds();
    Heard();
    button->onClick.Invoke();
    EXPECT_EQ(Heard(), std::vector<std::string>{"UI_click"});
    session->onGameFinished.Invoke();
    EXPECT_EQ(Heard(), std::vector<std::string>{"win"});
    session->onGameFailed.Invoke();
    EXPECT_EQ(Heard(), std::vector<std::string>{"lose"});
}
