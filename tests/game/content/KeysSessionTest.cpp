// A scripted player in the real game: three races won with a key picked up in each, the chest room
// after the third, its chests opened, a prize received, and the store holding all of it after the
// process starts again.
#include <gtest/gtest.h>

#include "engine/audio/Audio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AnalyticsSdk.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/content/Scenes.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/TimeManager.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/race/Boat.hpp"
#include "game/race/Key.hpp"
#include "game/ui/ToolScreens.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIRaceReward.hpp"
#include "game/ui/UITools.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

class KeysSessionTest : public testing_support::GameSessionTest {
protected:
    UIStart* WaitForStart() {
        driver.RunUntil([] { return testing_support::ShownStartScreen() != nullptr; }, 60 * 60);
        UIStart* start = testing_support::ShownStartScreen();
        driver.Run(30);
        return start;
    }

    // One race: play, pick up a key of the track, win; the flow after it, opening chests when the room
    // comes; back at the next start screen.
    void WinARaceWithAKey(int race, std::vector<std::string>* shown) {
        UIStart* start = WaitForStart();
        ASSERT_TRUE(start) << race;
        User* session = User::instance.get();
        session->RunGame();
        driver.RunUntil([&] { return session->gameIsRunning; }, 600);
        driver.Run(30);
        Key* key = nullptr;
        for (Key* k : FindObjectsOfType<Key>())
            if (k->gameObject()->activeInHierarchy()) key = k;
        ASSERT_TRUE(key) << "the level has a key on its track";
        key->Interact();
        ASSERT_EQ(UIKeys::Live()->temporalKeys(), 1);
        session->Win();
        driver.Run(120);
        auto* finish = UIManager::GetModule<UIFinish>();
        ASSERT_TRUE(finish);
        if (auto* reward = finish->GetComponent<UIRaceReward>(); reward && !reward->taken())
            reward->Take(false);
        driver.Run(60);
        finish->Complete();
        ASSERT_TRUE(UIMetaFlow::instance.get());
        // A weak handle, not the address: the next level's session may be built where this one was.
        const engine::Ref<User> raced = session;
        int frames = 0;
        while (raced && User::instance.get() == raced.get() && frames < 60 * 90) {
            UIMetaFlow* flow = UIMetaFlow::instance.get();
            if (flow && flow->running() && flow->current() && frames % 30 == 0) {
                const UIMetaFlow::Step* step = flow->current();
                if (shown->empty() || shown->back() != step->name) shown->push_back(step->name);
                if (step->name == "chest_room") {
                    if (step->take) step->take();
                } else if (step->skip) {
                    step->skip();
                }
            }
            driver.Run(1);
            ++frames;
        }
        ASSERT_TRUE(!raced || User::instance.get() != raced.get())
            << "race " << race << " led to the next level";
    }
};

}  // namespace

TEST_F(KeysSessionTest, ThreeWonRacesWithAKeyEachOpenTheChestRoomAndItsPrizeIsKept) {
    User::gameLoaded = false;
    SceneManager::LoadSceneImmediate(0);
    std::vector<std::string> shown;
    for (int race = 1; race <= 3; ++race) {
        WinARaceWithAKey(race, &shown);
        if (HasFatalFailure()) return;
        if (race < 3) {
            EXPECT_EQ(PlayerPrefs::GetInt("Keys"), race) << "after race " << race;
        }
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), "keys"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "chest_room"), shown.end());
    // The room used the three keys; the third set's last key on an early level is the best prize.
    EXPECT_EQ(PlayerPrefs::GetInt("Keys"), 0);
    const std::string unlocked = PlayerPrefs::GetString("UnlockedSkins");
    EXPECT_FALSE(unlocked.empty()) << "the room's best prize is a tool skin";
    EXPECT_EQ(PlayerPrefs::GetString("SelectedSkins"), unlocked);

    // A new start of the game reads all of it back.
    SceneManager::UnloadAll();
    Tweens::Reset();
    User::gameLoaded = false;
    SceneManager::LoadSceneImmediate(0);
    ASSERT_TRUE(WaitForStart());
    UITools* tools = UITools::Live();
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->UnlockedSkinsString(), unlocked);
    EXPECT_EQ(tools->SelectedSkinsString(), unlocked);
    EXPECT_EQ(UIKeys::Live()->collectedKeys(), 0);
    // The coins of the races and of the room's other chests are in the wallet.
    EXPECT_GT(UserData::instance->GetMoneys(false, MoneyType::MainCurrency), 0);
    // The won skin is on the player's boat.
    Boat* me = nullptr;
    for (Boat* b : FindObjectsOfType<Boat>())
        if (!b->isBot) me = b;
    ASSERT_TRUE(me);
    const std::vector<std::string> parts = ToolScreens::WornDecorations(me);
    EXPECT_GE(parts.size(), 3u);
}
