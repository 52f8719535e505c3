// The screens after a win in a real window under a throwaway X server, driven from outside as a player
// drives them: from a save holding three keys, a race is won, every screen that follows is left by a
// click through xdotool (the chests opened by clicking them) until PLAY is back; and the same path with
// Enter alone. No video ever fills, so nothing on the way may wait for one. Runs only as its own ctest
// entry (test_game_content_xvfb_flow_clicks, test_game_content_xvfb_flow_enter). With FLUME_SHOTS_DIR set it
// leaves pictures of the window there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "XvfbGameFixture.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsContext.hpp"
#include "engine/render/WindowDriver.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/User.hpp"
#include "game/ui/RewardRules.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIRaceReward.hpp"
#include "game/ui/UIShop.hpp"

using namespace engine;
using HC::Core::User;

namespace {

using xvfb_test::kHeight;
using xvfb_test::kWidth;

// What a player takes for the way on, by the button's name, first match first: the plain reward, the
// finish screen's CONTINUE, a progress screen's CONTINUE, the "No thanks" of an offer, a close button.
const char* const kForward[] = {"No Thanks", "Done", "Continue", "Close"};

ui::RectTransform* RectOf(const Component* c) {
    return c ? dynamic_cast<ui::RectTransform*>(c->transform()) : nullptr;
}

class XvfbFlow : public xvfb_test::XvfbGameTest {
protected:
    void SetUp() override {
        // The game clock steps 1/60 s a frame whatever the wall clock does: no need to wait for it.
        WindowDriver::targetFrameRate = 0;
        OpenGame("test_game_content_xvfb_flow", [] {
            AdBehaviour none;
            none.fillRate = 0;
            AdMediation::SetBehaviour(none);
            // The save: level 1, three keys in the bar.
            PlayerPrefs::SetInt("Keys", 3);
        });
    }
    void TearDown() override {
        XvfbGameTest::TearDown();
        WindowDriver::targetFrameRate = 60;
    }
    // Frames of 1/60 s until `done` holds, for at most `frames` of them (the game clock, not the wall's).
    bool RunUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            window_.RunFrame(1.0 / 60.0);
            if (done()) return true;
        }
        return false;
    }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("FLUME_SHOTS_DIR"))
            Graphics::SaveScreenshot(std::string(dir) + "/" + name);
    }
    // The window point over a rectangle's centre, after checking that a touch there lands on it (or on
    // one of its children) and nothing of another screen or bar is above it.
    bool PointOn(ui::RectTransform* rt, int& x, int& y) {
        if (!rt) return false;
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        const Vector2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
        ui::PointerEventData probe;
        probe.position = centre;
        std::vector<ui::RaycastResult> hits;
        ui::EventSystem::current()->RaycastAll(probe, hits);
        if (hits.empty() || !hits.front().gameObject) return false;
        Transform* hit = hits.front().gameObject->transform();
        bool onIt = false;
        for (Transform* t = hit; t && !onIt; t = t->parent())
            onIt = t == rt;
        if (!onIt) {
            ADD_FAILURE() << "the centre of " << rt->gameObject()->name << " lands on "
                          << hit->gameObject()->name;
            return false;
        }
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(SDL_GetWindowFromID(GraphicsContext::windowId()), &wx, &wy);
        x = wx + Screen::pictureX() + static_cast<int>(centre.x);
        y = wy + Screen::height() - static_cast<int>(centre.y);
        return true;
    }
    void Click(ui::RectTransform* rt) {
        int x = 0, y = 0;
        if (!PointOn(rt, x, y)) return;
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        ++clicks_;
    }
    static bool Seen(const Component* c) {
        if (!c || !c->gameObject()->activeInHierarchy()) return false;
        const ui::CanvasGroupState g = ui::CanvasGroupState::For(c->gameObject());
        return g.alpha > 0.95f && g.interactable && g.blocksRaycasts;
    }
    // A button a player would press to go on, grown in, awake and in full view; null while none is.
    static ui::Button* Forward() {
        UIManager* m = UIManager::instance.get();
        if (!m) return nullptr;
        for (const char* name : kForward)
            for (ui::Button* b : m->GetComponentsInChildren<ui::Button>(false)) {
                if (b->gameObject()->name != name || !b->IsInteractable() || !Seen(b)) continue;
                // Grown in: its scale against the canvas's own (which fits the canvas to the window).
                if (b->transform()->lossyScale().x < 0.6f * m->transform()->lossyScale().x) continue;
                if (auto* text = b->GetComponentInChildren<ui::Text>(); text && text->color.a < 0.9f)
                    continue;
                return b;
            }
        return nullptr;
    }
    static UIChestRoom* OpenRoom() {
        UIChestRoom* r = UIChestRoom::Live();
        return r && r->isOpen() ? r : nullptr;
    }
    static bool BackAtPlay(const User* raced) {
        auto* start = UIManager::GetModule<HC::Core::UIStart>();
        return User::instance && User::instance.get() != raced && start && Seen(start->callToAction.get());
    }

    // Plays the level and wins it; the finish screen is up.
    void WinARace() {
        auto* start = UIManager::GetModule<HC::Core::UIStart>();
        ASSERT_TRUE(RunUntil([&] { return start && Seen(start->callToAction.get()); })) << "no start screen";
        Shot("start.png");
        if (useClicks_) {
            Click(RectOf(start->callToAction.get()));
        } else {
            PointerOverWindow();
            Xdotool("key Return");
        }
        ASSERT_TRUE(RunUntil([] { return User::instance && User::instance->gameIsRunning; }))
            << "PLAY did nothing";
        RunUntil([] { return false; }, 60);
        User::instance->Win();
        auto* finish = UIManager::GetModule<HC::Core::UIFinish>();
        ASSERT_TRUE(RunUntil([&] { return Seen(finish); }, 120));
    }
    // With no window manager the keyboard follows the pointer: keep it over the window.
    void PointerOverWindow() {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(SDL_GetWindowFromID(GraphicsContext::windowId()), &wx, &wy);
        Xdotool("mousemove " + std::to_string(wx + kWidth / 2) + " " + std::to_string(wy + kHeight / 2));
        RunUntil([] { return false; }, 10);
    }

    // From the finish screen back to PLAY, by clicks or by Enter; the screens met on the way.
    std::vector<std::string> BackToPlay() {
        User* raced = User::instance.get();
        std::vector<std::string> met;
        int chestsOpened = 0;
        bool finishShot = false, roomShot = false, leagueShot = false;
        for (int frame = 0; frame < 60 * 150 && !BackAtPlay(raced); ++frame) {
            window_.RunFrame(1.0 / 60.0);
            if (frame % 20 != 0) continue;
            const UIMetaFlow* flow = UIMetaFlow::instance.get();
            if (const UIMetaFlow::Step* step = flow ? flow->current() : nullptr;
                step && (met.empty() || met.back() != step->name))
                met.push_back(step->name);
            if (!finishShot && Forward()) {
                Shot("finish.png");
                finishShot = true;
            }
            if (UIChestRoom* room = OpenRoom()) {
                if (!roomShot && chestsOpened > 0 && room->collectedKeys() < UIChestRoom::kKeysPerSet) {
                    RunUntil([] { return false; }, 120);
                    Shot("chest-room-opened.png");
                    roomShot = true;
                }
                // The keys in hand are spent before the room is left.
                if (room->collectedKeys() > 0 && !room->ready()) continue;
                if (room->ready() && room->collectedKeys() > 0) {
                    std::vector<UIChest*> closed = room->ClosedChests();
                    if (closed.empty()) continue;
                    const int keys = room->collectedKeys();
                    if (useClicks_)
                        Click(RectOf(closed.front()));
                    else
                        Xdotool("key Return");
                    if (RunUntil([&] { return room->collectedKeys() < keys; }, 60)) ++chestsOpened;
                    continue;
                }
            }
            if (!leagueShot && flow && flow->current() && flow->current()->name == "league" && Forward()) {
                Shot("league.png");
                leagueShot = true;
            }
            if (useClicks_) {
                if (ui::Button* b = Forward()) {
                    Click(RectOf(b));
                    RunUntil([] { return false; }, 20);
                }
            } else {
                Xdotool("key Return");
                RunUntil([] { return false; }, 20);
            }
        }
        EXPECT_TRUE(BackAtPlay(raced)) << "the screens after the race never led back to PLAY"
                                       << (met.empty() ? "" : " (last: " + met.back() + ")");
        if (useRoom_) {
            EXPECT_GE(chestsOpened, UIChestRoom::kKeysPerSet) << "the chests did not open";
        }
        return met;
    }

    bool useClicks_ = true;
    bool useRoom_ = true;
    int clicks_ = 0;
};

}  // namespace

TEST_F(XvfbFlow, ClicksLeadFromAWinWithThreeKeysThroughTheChestRoomBackToPlay) {
    WinARace();
    if (HasFatalFailure()) return;
    const std::vector<std::string> met = BackToPlay();
    EXPECT_NE(std::find(met.begin(), met.end(), "chest_room"), met.end()) << "three keys and no chest room";
    EXPECT_LE(UIMetaFlow::lastShown.size(), 2u);
    // The keys were spent in the room.
    EXPECT_EQ(UIKeys::Live() ? UIKeys::Live()->collectedKeys() : -1, 0);
    RunUntil([] { return false; }, 60);
    Shot("start-next.png");
    // The shop, opened and left by clicks, its tabs clear of the bars.
    auto* start = UIManager::GetModule<HC::Core::UIStart>();
    ui::Button* skins = nullptr;
    for (ui::Button* b : start->GetComponentsInChildren<ui::Button>(false))
        if (b->gameObject()->name == "Shop") skins = b;
    ASSERT_TRUE(skins);
    Click(RectOf(skins));
    auto* shop = UIManager::GetModule<UIShop>();
    ASSERT_TRUE(RunUntil([&] { return Seen(shop); }, 120)) << "SKINS did not open the shop";
    RunUntil([] { return false; }, 60);
    Shot("shop.png");
    Click(RectOf(shop->Bound().exitButton.get()));
    ASSERT_TRUE(RunUntil([&] { return !shop->gameObject()->activeSelf(); }, 120)) << "the shop did not close";
    // The next win shows what waited (the league), then PLAY again.
    WinARace();
    if (HasFatalFailure()) return;
    useRoom_ = false;
    const std::vector<std::string> next = BackToPlay();
    EXPECT_NE(std::find(next.begin(), next.end(), "league"), next.end()) << "the league waited in vain";
}

TEST_F(XvfbFlow, EnterAloneLeadsFromAWinWithThreeKeysThroughTheChestRoomBackToPlay) {
    useClicks_ = false;
    WinARace();
    if (HasFatalFailure()) return;
    const std::vector<std::string> met = BackToPlay();
    EXPECT_NE(std::find(met.begin(), met.end(), "chest_room"), met.end());
    EXPECT_EQ(clicks_, 0);
}
