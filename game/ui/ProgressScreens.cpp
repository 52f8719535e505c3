/*
 * Builds the boat progress, league and lottery screens and hands them to the meta flow as steps.
 * BuildProgressScreens creates them asleep, and RegisterProgressSteps registers a step for each.
 * When the flow asks whether a step is due, the step notes the level in flowLevel. Its open action
 * then calls the matching progress::Open function, which fills the screen, arranges the way out
 * and shows it. Each Open function takes a `done` callback that moves the flow on; it runs after
 * the player leaves, or at once when the screen is absent. The listener tokens and flowLevel are
 * shared by the whole file and reset through Statics.
 */
#include "game/ui/ProgressScreens.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISprites.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/builders/RaceEffects.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/core/SavedValues.hpp"
#include "game/ui/GameIcons.hpp"
#include "game/ui/RewardScreens.hpp"
#include "game/ui/UILeaguesProgress.hpp"
#include "game/ui/UILottery.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/UISkinProgress.hpp"
#include "game/ui/UIXP.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;
using namespace engine::ui;
using namespace uikit;

// Grows by 20 a level up to level 40: level 5 gives 200 + 20 * 5 = 300, and level 40 or higher
// gives 1000. A negative level counts as 0 and gives 200.
float progress::XPForWin(int level) {
    return 200.0f + 20.0f * static_cast<float>(std::clamp(level, 0, 40));
}

namespace {

// The machine sits in a corner of the world of its own, seen only by its camera.
constexpr int kLotteryLayer = 29;
// Thousands of units out on each axis, while the lottery camera sees only 40 units ahead, so the
// machine and the race stay out of each other's view.
const Vector3 kLotteryStage(-4000, 4000, -4000);
constexpr int kLotteryPixels = 900;

// The level the flow is running for, caught when it asks whether a step is due.
int flowLevel = 1;
// The bar's and the lottery's listeners of the last screen opened: one at a time.
EventToken completeToken, closeToken;

// The boat the bar fills towards: the locked one the shop would give first.
UIShopItem* NextProgressItem(UIShop* shop) {
    // Without a shop there is nothing to fill towards; callers treat null as "no step due".
    if (!shop) return nullptr;
    // Only the locked items compete, and the shop's own weight rule picks among them. Both isDue
    // and OpenSkinProgress ask here, so they agree on the boat as long as the shop does not change
    // in between.
    std::vector<UIShopItem*> locked;
    for (UIShopItem* item : shop->State().Items(UILottery::kCategory))
        if (!item->unlocked) locked.push_back(item);
    return ShopState::GetSlotByWeightPriority(locked);
}

// Built hidden; ShowLater brings it in. The object name "Continue" is a key: PressContinue and the
// Open functions find the button by it, so renaming it here would leave the screens without a way
// on.
Button* ContinueButton(Transform* parent, float y) {
    Button* b = BigButton("Continue", parent, {0.5f, 0.5f}, {0, y}, {560, 160}, kDone, "CONTINUE");
    b->gameObject()->SetActive(false);
    return b;
}

// Shows `b` after `delay` seconds, popping in.
void ShowLater(Button* b, float delay, Object* owner) {
    // The call fires later, when the button may already be destroyed, so the lambda holds a Ref
    // and checks it rather than keeping the raw pointer.
    Ref<Button> ref(b);
    b->gameObject()->SetActive(false);
    // The delayed call is tied to `owner`, the screen, so it can be found and stopped together
    // with the screen's other tweens.
    Tweens::DelayedCall(
        delay,
        [ref] {
            if (!ref) return;
            ref->gameObject()->SetActive(true);
            ref->transform()->set_localScale(Vector3::one() * 0.6f);
            Tweens::Scale(ref->transform(), 1.0f, 0.25f).SetEase(Ease::OutBack).SetUpdate(true);
        },
        true)
        .SetTarget(owner);
}

// Continue pops in after `delay`; pressed, it hides the screen and runs `done`, once.
void WireContinue(Button* next, UIScreen* screen, std::function<void()> done, float delay) {
    // The same button is wired again at each opening, so the last opening's listener has to go
    // first, or one press would also run the old callback.
    next->onClick.RemoveAllListeners();
    // The callback sits in a shared holder because the listener is copied around; all copies see
    // it emptied after the first press.
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    Ref<UIScreen> ref(screen);
    next->onClick.AddListener(screen, [ref, once] {
        if (!*once) return;
        // Taken out and cleared before it is called, so a second press, even one made from inside
        // the callback, finds nothing to run. The explicit null is needed because a moved-from
        // std::function has no guaranteed state.
        auto d = std::move(*once);
        *once = nullptr;
        // Hidden before the callback runs, because the callback may open the next screen straight
        // away.
        if (ref) ref->Hide();
        d();
    });
    // Enter, Space and a pad's A press it too, once it is there.
    screen->callToAction = next;
    // Comes last, when the listener is already in place, so the button can't appear without an
    // action behind it.
    ShowLater(next, delay, screen);
}

// What a scripted player presses on a progress screen: its Continue button, once it has popped in.
bool PressContinue(Behaviour* screen) {
    // Searches inactive children too, since the button is hidden until its delay is over;
    // PressIfReady then decides whether it can be pressed yet. False means nothing was pressed and
    // the caller may try again.
    if (!screen) return false;
    for (Button* b : screen->GetComponentsInChildren<Button>(true))
        if (b->gameObject()->name == "Continue") return PressIfReady(b);
    return false;
}

// A display bar made from a Slider: the track image, an inset area and a fill whose rect the
// slider drives. It is not interactable and has no transition, so the player can't drag it and it
// doesn't take on a disabled tint.
Slider* Bar(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color fillColor) {
    GameObject* bar = Node("Bar", parent, anchor, pos, size);
    AddImage(bar, UISprites::RoundedRect(24), Color(0, 0, 0, 0.18f), true);
    GameObject* area = Fill("Fill Area", bar->transform());
    Rt(area)->set_sizeDelta({-14, -14});
    GameObject* fill = Fill("Fill", area->transform());
    AddImage(fill, UISprites::RoundedRect(20), fillColor, true);
    Slider* s = bar->AddComponent<Slider>();
    s->fillRect = Rt(fill);
    s->interactable = false;
    s->transition = Selectable::Transition::None;
    return s;
}

// --- Skin progress ---

struct SkinProgressParts {
    Ref<Text> title;
    Ref<Button> next;
};

// Lays out the card and binds the widgets the screen animates. The title and the Continue button
// are not among those widgets; OpenSkinProgress looks them up by object name. The icon starts
// without a sprite because the boat is only known at opening.
UISkinProgress* BuildSkinProgress(Transform* canvas) {
    auto* s = Screen<UISkinProgress>("UISkinProgress", canvas);
    UISkinProgress::Widgets ui;
    Transform* t = s->transform();
    AddImage(Fill("Shade", t), UISprites::Square(), kModalDim);
    Panel("Card", t, {0.5f, 0.5f}, {0, 60}, {860, 1000}, kPanel);
    // Dark on the white card, so it reads.
    AddText(Node("Title", t, {0.5f, 0.5f}, {0, 470}, {800, 110}), "NEW BOAT", 84, kInk)->gameObject()->name =
        "Title";
    GameObject* halo = Node("Halo", t, {0.5f, 0.5f}, {0, 160}, {520, 520});
    AddImage(halo, UISprites::Circle(), Color(0.55f, 0.8f, 1, 0.45f));
    ui.itemIcon = AddImage(Node("Skin", t, {0.5f, 0.5f}, {0, 160}, {440, 440}), nullptr, kWhite);
    ui.itemSliderFill = Bar(t, {0.5f, 0.5f}, {0, -190}, {680, 70}, kGold);
    ui.itemProgress = AddText(Node("Percent", t, {0.5f, 0.5f}, {0, -300}, {400, 110}), "0%", 88, kInk);
    s->Bind(std::move(ui), {});
    ContinueButton(t, -560);
    return s;
}

// Due while the shop still has a locked boat to offer. The screen has a single way out, so take
// and skip are the same press of Continue.
void RegisterSkinProgress(UIMetaFlow* flow) {
    UIMetaFlow::Step step;
    step.name = "skin_progress";
    step.isDue = [](int level) {
        flowLevel = level;
        return NextProgressItem(UIManager::GetModule<UIShop>()) != nullptr;
    };
    step.open = [](std::function<void()> done) { progress::OpenSkinProgress(std::move(done)); };
    auto press = [] { return PressContinue(UIManager::GetModule<UISkinProgress>()); };
    step.take = press;
    step.skip = press;
    flow->Register(step);
}

}  // namespace

// Prepares the bar for the next locked boat, listens for it filling up, and then lets it advance.
// Runs `done` at once when there is no screen or no boat, so the flow does not wait for a press
// that can't come.
void progress::OpenSkinProgress(std::function<void()> done) {
    {
        UISkinProgress* bar = UIManager::GetModule<UISkinProgress>();
        UIShop* shop = UIManager::GetModule<UIShop>();
        UIShopItem* item = NextProgressItem(shop);
        if (!bar || !item) return done();
        Button* next = nullptr;
        Text* title = nullptr;
        // The search includes inactive objects because Continue is hidden at this point.
        for (Button* b : bar->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == "Continue") next = b;
        for (Text* tx : bar->GetComponentsInChildren<Text>(true))
            if (tx->gameObject()->name == "Title") title = tx;
        // Named by what it gives: the next boat (its picture is the bar's).
        if (title) title->text = NewSkinTitle(item);
        // A bar that already reached full for a boat that was then bought elsewhere starts afresh.
        std::optional<float> start;
        // With no value set, the bar is left to its own starting point; only a saved progress of 1
        // or more is overridden with 0.
        if (UISkinProgress::SavedProgress() >= 1) start = 0.0f;
        bar->InitializeProgress(start, std::nullopt, item, 1);
        // Drops the listener of an earlier opening, which still holds that opening's own
        // `unlocked` flag and would give a boat a second time.
        completeToken.Remove();
        // Shared rather than local, because the listener outlives this function and must remember
        // between calls that the boat has been given.
        auto unlocked = std::make_shared<bool>(false);
        Ref<UISkinProgress> ref(bar);
        Ref<Text> titleRef(title);
        // Both bars may report full: the boat is given once.
        completeToken = bar->onProgressComplete.Add(bar, [ref, titleRef, unlocked](HC::Core::ISkin* skin) {
            // Ignores a repeated report, a screen that is gone and a report without a boat. The
            // flag is set before the purchase, so a report raised during the purchase is ignored
            // as well.
            if (*unlocked || !ref || !skin) return;
            *unlocked = true;
            if (UIShop* s = UIManager::GetModule<UIShop>())
                s->BuyInstant(skin->GetName(), true, "skin_progress");
            // The next boat's bar starts from empty.
            PlayerPrefs::SetFloat(UISkinProgress::kSavedKey, 0);
            // The title still says what it is; the full bar says it is yours.
            const UISkinProgress::Widgets& ui = ref->widgets();
            if (ui.itemProgress) ui.itemProgress->text = "UNLOCKED!";
            if (titleRef)
                Tweens::PunchScale(titleRef->transform(), Vector3::one() * 0.25f, 0.5f).SetUpdate(true);
            if (ui.itemIcon) Tweens::PunchScale(ui.itemIcon->transform(), Vector3::one() * 0.2f, 0.5f);
        });
        // Checked before Show, so a screen that could not be left is not opened at all.
        if (!next) return done();
        WireContinue(next, bar, std::move(done), 1.8f);
        bar->Show();
        // Started last: the listener must be subscribed before the bar moves, or a fill that
        // completes would go unnoticed and the boat would not be given.
        bar->ProgressNext(1.0f, false);
    }
}

namespace {

// --- League walk and rank bar ---

constexpr int kLeaguePoints = 20;

// Lays out the league card: two boats side by side, twenty points, three keys and the rank bar.
// The positions given to points and keys here suit a full league of twenty; OpenLeagueWalk moves
// them to fit the real length.
UILeaguesProgress* BuildLeagues(Transform* canvas) {
    auto* s = Screen<UILeaguesProgress>("UILeaguesProgress", canvas);
    UILeaguesProgress::Widgets ui;
    UILeaguesProgress::Options options;
    Transform* t = s->transform();
    AddImage(Fill("Shade", t), UISprites::Square(), kModalDim);
    Panel("Card", t, {0.5f, 0.5f}, {0, 80}, {980, 1180}, kPanel);
    // Dark on the white card, so it reads.
    ui.levelText = AddText(Node("Level", t, {0.5f, 0.5f}, {0, 580}, {800, 120}), "LEVEL 1", 90, kInk);
    AddText(Node("League Caption", t, {0.5f, 0.5f}, {0, 420}, {800, 70}), "YOUR LEAGUE", 54, kInk);
    // What the points lead to: the next key of the league.
    AddText(Node("Next Reward", t, {0.5f, 0.5f}, {0, -465}, {860, 60}), "", 44, kWarm)->gameObject()->name =
        "Next Reward";
    // This league's boat beside the next one's.
    for (int i = 0; i < 2; ++i) {
        // The first pass builds this league's side on the left in gold, the second the next
        // league's on the right in grey; the same index picks the widget each image is stored in.
        const float x = i == 0 ? -220.0f : 220.0f;
        GameObject* disc =
            Node(i == 0 ? "Current Holder" : "Next Holder", t, {0.5f, 0.5f}, {x, 220}, {300, 300});
        AddImage(disc, UISprites::Circle(),
                 i == 0 ? Color(1, 0.85f, 0.35f, 0.8f) : Color(0.7f, 0.75f, 0.85f, 0.6f));
        Image* skin =
            AddImage(Node("Skin", disc->transform(), {0.5f, 0.5f}, {0, 0}, {260, 260}), nullptr, kWhite);
        (i == 0 ? ui.currentSkin : ui.nextSkin) = skin;
        AddText(Node("Caption", disc->transform(), {0.5f, 0}, {0, -40}, {300, 60}), i == 0 ? "NOW" : "NEXT",
                44, kInk);
    }
    AddImage(Node("Arrow", t, {0.5f, 0.5f}, {0, 220}, {90, 90}),
             UISprites::GetIcon(UISprites::Icon::ArrowRight), kInk);
    // The points: two rows of ten, each in a holder that pulses.
    GameObject* row = Node("Points", t, {0.5f, 0.5f}, {0, -60}, {900, 200});
    ui.layout = Rt(row);
    options.currentSprite = UISprites::Circle();
    options.completeSprite = UISprites::Circle();
    for (int i = 0; i < kLeaguePoints; ++i) {
        // Columns are 90 apart and centred on the row: they run from -405 to 405. Point 13, for
        // instance, is column 3 of the second row, at x = -405 + 270 = -135 and y = -55.
        const float x = -405.0f + 90.0f * static_cast<float>(i % 10);
        const float y = i < 10 ? 45.0f : -55.0f;
        // The point is a child of its own holder, and the holder is what gets positioned and
        // switched on or off. OpenLeagueWalk reaches it through the point's parent, so this
        // nesting must stay.
        GameObject* holder = Node("Holder", row->transform(), {0.5f, 0.5f}, {x, y}, {70, 70});
        AddImage(Fill("Empty", holder->transform()), UISprites::Circle(), kWarm);
        Image* point = AddImage(Fill("Point", holder->transform()), UISprites::Circle(), Color(1, 1, 1, 0));
        point->color = Color(1, 1, 1, 0);
        // Added in walking order, so an entry's index is the point's place in the league.
        ui.levelsPointsFill.emplace_back(point);
    }
    // The keys, over the points where a league gives them.
    for (int k = 0; k < 3; ++k) {
        // A key stands 80 units outside its point's row: 45 + 80 = 125 above the first row, -55 -
        // 80 = -135 below the second. OpenLeagueWalk uses the same distance.
        const int place = UILeaguesProgress::kKeyPlaces[k];
        const float x = -405.0f + 90.0f * static_cast<float>(place % 10);
        const float y = place < 10 ? 125.0f : -135.0f;
        GameObject* key = Node("Key", row->transform(), {0.5f, 0.5f}, {x, y}, {70, 70});
        ui.keysDone.emplace_back(AddImage(key, GameIcons::Get(GameIcons::Icon::Key), kWhite));
    }
    // The rank bar.
    GameObject* xpGo = Node("XP", t, {0.5f, 0.5f}, {0, -300}, {860, 200});
    // The rank bar is a component of its own with its own widgets. It sits inside the walk's
    // hierarchy, which is how OpenLeagueWalk finds it.
    auto* xp = xpGo->AddComponent<UIXP>();
    UIXP::Widgets bar;
    AddText(Node("Rank Caption", xpGo->transform(), {0.5f, 0.5f}, {0, 70}, {600, 60}), "YOUR RANK", 46, kInk);
    bar.slider = Bar(xpGo->transform(), {0.5f, 0.5f}, {0, -10}, {580, 64}, kDone);
    for (int i = 0; i < 2; ++i) {
        // The bar is 580 wide, so it ends at 290 either side; a badge 110 wide centred at 370
        // starts at 315 and leaves a gap of 25.
        GameObject* badge = Node(i == 0 ? "Rank" : "Next Rank", xpGo->transform(), {0.5f, 0.5f},
                                 {i == 0 ? -370.0f : 370.0f, -10}, {110, 110});
        AddImage(badge, UISprites::Circle(), i == 0 ? kDone : kMuted);
        (i == 0 ? bar.currentLevelText : bar.nextLevelText) =
            AddText(Fill("Text", badge->transform()), "0", 56, kWhite);
    }
    bar.rankXPText =
        AddText(Node("XP Text", xpGo->transform(), {0.5f, 0.5f}, {0, -80}, {600, 60}), "0/500", 44, kInk);
    xp->Bind(std::move(bar));
    s->Bind(std::move(ui), std::move(options));
    ContinueButton(t, -600);
    return s;
}

// Gives the walk the unlocked pictures of the lottery category's boats, in slot order. Slots
// without an item or picture are skipped, so the list can be shorter than the category; without a
// shop it is empty.
void LeagueSkins(UILeaguesProgress* walk) {
    UIShop* shop = UIManager::GetModule<UIShop>();
    std::vector<std::shared_ptr<Sprite>> skins;
    if (shop)
        for (UIShopSlot* slot : shop->GetCategorySlots(UILottery::kCategory, true))
            if (slot->item && slot->item->unlockedIcon) skins.push_back(slot->item->unlockedIcon);
    walk->SetStageSkins(std::move(skins));
}

// Needs only the screen to be due. The open action receives no level, so it reads the one isDue
// stored in flowLevel just before.
void RegisterLeague(UIMetaFlow* flow) {
    UIMetaFlow::Step step;
    step.name = "league";
    step.isDue = [](int level) {
        flowLevel = level;
        return UIManager::GetModule<UILeaguesProgress>() != nullptr;
    };
    step.open = [](std::function<void()> done) { progress::OpenLeagueWalk(flowLevel, std::move(done)); };
    auto press = [] { return PressContinue(UIManager::GetModule<UILeaguesProgress>()); };
    step.take = press;
    step.skip = press;
    flow->Register(step);
}

}  // namespace

// Sets the walk to the state before the win, lays out its points and keys, and animates the step
// forward; the rank bar gets the win's experience in the same pass.
void progress::OpenLeagueWalk(int level, std::function<void()> done) {
    // Hides the file-wide variable of the same name: everything below uses the level passed in, so
    // the function also works when called outside the flow.
    const int flowLevel = level;
    {
        UILeaguesProgress* walk = UIManager::GetModule<UILeaguesProgress>();
        if (!walk) return done();
        LeagueSkins(walk);
        // The level just won is finished on the walk.
        walk->ResetLeague();
        // One level short of the one won, so that ProgressTo has a step to show: after winning
        // level 12 the walk starts at 11. Level 0 stays at 0 rather than going negative.
        walk->InitializeUI(std::max(0, flowLevel - 1));
        const UILeaguesProgress::Widgets& ui = walk->widgets();
        // The league's points centred in rows of ten, whatever its length; its keys over their points.
        {
            // The league's length is read off the holders left active, so this must come after
            // InitializeUI. The layout below assumes the active holders are the first n in the
            // list.
            int n = 0;
            for (const Ref<Image>& point : ui.levelsPointsFill)
                if (point && point->transform()->parent()->gameObject()->activeSelf()) ++n;
            // Centres each row on its own count. With n = 14 the second row holds 4, so points 10
            // to 13 run from x = -135 to 135 at y = -55. With n = 7 there is one row, from -270 to
            // 270 at y = 0.
            auto place = [n](int i) {
                const int row = i / 10, rows = (n + 9) / 10;
                const int inRow = std::min(10, n - row * 10);
                const float x = (static_cast<float>(i % 10) - static_cast<float>(inRow - 1) / 2) * 90.0f;
                const float y = rows > 1 ? (row == 0 ? 45.0f : -55.0f) : 0.0f;
                return Vector2(x, y);
            };
            for (int i = 0; i < n && i < static_cast<int>(ui.levelsPointsFill.size()); ++i)
                if (auto* holder =
                        dynamic_cast<RectTransform*>(ui.levelsPointsFill[i]->transform()->parent()))
                    holder->set_anchoredPosition(place(i));
            for (size_t k = 0; k < ui.keysDone.size() && k < 3; ++k)
                if (Image* key = ui.keysDone[k].get()) {
                    const int at = UILeaguesProgress::kKeyPlaces[k];
                    // A key whose place lies beyond this league's length is hidden.
                    key->gameObject()->SetActive(at < n);
                    // Hidden keys are clamped to the last point, and an empty league to index 0,
                    // so `place` is not asked for a point outside the rows. Keys of the second
                    // row, where y is negative, go below their point and the others above.
                    const Vector2 p = place(std::min(at, std::max(0, n - 1)));
                    key->rectTransform()->set_anchoredPosition({p.x, p.y + (p.y < 0 ? -80.0f : 80.0f)});
                }
        }
        for (Text* tx : walk->GetComponentsInChildren<Text>(true))
            if (tx->gameObject()->name == "Next Reward") {
                tx->text = "";
                // Takes the first key place past the walk's current level, which is the nearest
                // one as long as kKeyPlaces ascends. It runs before ProgressTo, so it counts from
                // the level the walk was set up with. A place of 9 at level 7 reads "a key in 2
                // levels".
                for (int place : UILeaguesProgress::kKeyPlaces)
                    if (place > walk->level()) {
                        tx->text = "Next reward: a key in " + std::to_string(place - walk->level()) +
                                   (place - walk->level() == 1 ? " level" : " levels");
                        break;
                    }
                // Still empty when no key place lies ahead of the level.
                if (tx->text.empty()) tx->text = "The next league is near";
            }
        walk->Show();
        walk->ProgressTo();
        if (UIXP* xp = walk->GetComponentInChildren<UIXP>(true)) {
            // The experience inside a rank never reaches the rank's requirement: a larger stored one
            // would climb ranks for ever.
            int rank = SavedValues::Int(progress::kRankKey, 0, 0, UIXP::kMaxRank);
            // Limited to the requirement of the rank just read, so the rank has to be loaded
            // first.
            const float stored = SavedValues::Float(progress::kXPKey, 0, 0, UIXP::RankRequirement(rank));
            xp->Initialize(stored, rank);
            const float gain = progress::XPForWin(flowLevel);
            // Kept at once, so the experience is not lost if the game closes during the fill.
            float have = stored + gain;
            // Spends the experience rank by rank and carries the rest over. If a rank needed 500,
            // a stored 450 plus a gain of 300 would make 750: one rank up with 250 left. The check
            // for a positive requirement keeps a rank that costs nothing from being climbed for
            // free.
            while (rank < UIXP::kMaxRank && UIXP::RankRequirement(rank) > 0 &&
                   have >= UIXP::RankRequirement(rank)) {
                have -= UIXP::RankRequirement(rank);
                ++rank;
            }
            // At the highest rank the loop stops with experience possibly left over; the surplus
            // is cut to that rank's requirement, the same limit applied when it is loaded.
            have = std::clamp(have, 0.0f, UIXP::RankRequirement(rank));
            PlayerPrefs::SetFloat(progress::kXPKey, have);
            PlayerPrefs::SetInt(progress::kRankKey, rank);
            // The bar was initialised with the old rank and experience, so it is handed only the
            // gain to animate, while the stored values already hold the outcome.
            xp->SetXP(gain, 0.8f);
        }
        Button* next = nullptr;
        for (Button* b : walk->GetComponentsInChildren<Button>(true))
            if (b->gameObject()->name == "Continue") next = b;
        if (!next) return done();
        // The longer delay, against 1.8 seconds on the boat screen, leaves time for both the walk
        // and the rank bar.
        WireContinue(next, walk, std::move(done), 2.2f);
    }
}

namespace {

// --- Lottery ---

void SetLayer(GameObject* go, int layer) {
    go->set_layer(layer);
    for (Transform* c : go->transform()->children())
        SetLayer(c->gameObject(), layer);
}

// Mesh and material are shared with whoever else holds them: the cage's bars all use one box and
// differ only in their transforms.
GameObject* MeshObject(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                       std::shared_ptr<Material> material) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<MeshFilter>()->set_sharedMesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->set_sharedMaterials({std::move(material)});
    return go;
}

// Builds two linked halves: an overlay on the canvas with the texts and buttons, and a stage out
// in the world with the machine. A camera draws the stage into a texture that the overlay shows as
// a picture. The overlay isn't one of the manager's modules; the steps and OpenLottery reach it
// through UILottery::instance.
UILottery* BuildLottery(Transform* canvas) {
    GameObject* overlay = Fill("UILottery", canvas);
    auto* lot = overlay->AddComponent<UILottery>();
    UILottery::Widgets ui;
    // Published now: the overlay sleeps until the flow opens it.
    UILottery::instance = lot;
    // Starts fully transparent. The lottery step's take action reads this alpha to tell whether
    // the overlay has finished fading in.
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->alpha = 0;
    ui.group = group;
    Transform* t = overlay->transform();
    AddImage(Fill("Backdrop", t), UISprites::Gradient(Color(0.36f, 0.62f, 1), Color(0.12f, 0.2f, 0.5f)),
             kWhite);
    // Rays behind the machine.
    GameObject* rays = Node("Rays", t, {0.5f, 0.55f}, {0, 0}, {1400, 1400});
    // Each bar passes through the centre and so makes two rays: 8 bars at steps of 22.5 degrees
    // cover half a turn and look like 16 even rays.
    for (int i = 0; i < 8; ++i) {
        GameObject* bar = Node("Ray", rays->transform(), {0.5f, 0.5f}, {0, 0}, {110, 1400});
        bar->transform()->set_localEulerAngles({0, 0, 22.5f * static_cast<float>(i)});
        // The rays are decoration and must not catch presses meant for the buttons.
        AddImage(bar, UISprites::Square(), Color(1, 1, 1, 0.1f))->raycastTarget = false;
    }
    // Each loop adds another full turn at constant speed, so the spin has no visible seam.
    Tweens::RotateLocal(rays->transform(), Vector3(0, 0, 360), 12, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetUpdate(true);
    Label("Title", t, {0.5f, 1}, {0, -260}, {900, 130}, "LOTTERY", 110, kWhite);
    Label("Subtitle", t, {0.5f, 1}, {0, -370}, {900, 70}, "Win a new boat!", 56, kWhite);

    // The stage: machine, drum, balls, a light and the camera drawing them into the overlay.
    GameObject* stage = GameObject::Create("Lottery Stage");
    stage->transform()->set_position(kLotteryStage);
    GameObject* root = GameObject::Create("Lottery", stage->transform());
    // The machine is laid out in interface units, a hundredth of a world unit.
    root->transform()->set_localScale(Vector3::one() * 0.01f);
    ui.lottery = root;
    GameObject* graphic = GameObject::Create("Machine", root->transform());
    ui.lotteryGraphic = graphic;
    GameObject* intact = GameObject::Create("Intact", graphic->transform());
    ui.lotteryStatic = intact;
    // The copy that flies apart is kept beside the intact machine and hidden until needed, so the
    // burst only has to swap one for the other.
    GameObject* partsGroup = GameObject::Create("Pieces", graphic->transform());
    ui.lotteryPartsGroup = partsGroup;
    GameObject* drum = GameObject::Create("Drum", root->transform());
    ui.sphere = drum->transform();
    auto hoopMat = RaceMaterials::Colored("Lottery Hoop", Color(1, 0.84f, 0.3f), 0.8f);
    auto capMat = RaceMaterials::Colored("Lottery Cap", Color(0.95f, 0.3f, 0.35f), 0.6f);
    auto standMat = RaceMaterials::Colored("Lottery Stand", Color(0.95f, 0.95f, 1), 0.5f);
    // A unit box, so a bar's local scale is directly its size.
    auto bar = MeshBuilder::Box(Vector3(1, 1, 1));
    // The cage: hoops of bars round the drum; the intact machine holds one set, the pieces a copy
    // that flies apart.
    auto cage = [&](Transform* parent, bool pieces) {
        // Each hoop is a full circle, so turning four of them through half a turn, at 0, 45, 90
        // and 135 degrees, is enough to close the cage.
        constexpr int kHoops = 4, kBars = 14;
        constexpr float kRadius = 105;
        for (int h = 0; h < kHoops; ++h) {
            const float yaw = 180.0f / kHoops * static_cast<float>(h);
            for (int b = 0; b < kBars; ++b) {
                const float a = 6.2831853f * static_cast<float>(b) / kBars;
                // The hoop is laid out in the plane of y and z, then turned about the vertical
                // axis by `q`. Bar 0 sits at the top, at (0, 105, 0).
                Vector3 local(0, std::cos(a) * kRadius, std::sin(a) * kRadius);
                Quaternion q = Quaternion::Euler(0, yaw, 0);
                GameObject* piece = MeshObject("Bar", parent, bar, hoopMat);
                piece->transform()->set_localPosition(q * local);
                // Tilts the bar to follow the circle; the factor turns radians into the degrees
                // Euler expects.
                piece->transform()->set_localRotation(q * Quaternion::Euler(a * 57.29578f, 0, 0));
                // The length is the bar's share of the circumference plus an overlap: 2 * 105 *
                // 3.1416 / 14 is about 47, and the extra 4 hides the gaps at the corners.
                piece->transform()->set_localScale(Vector3(7, 7, 2 * kRadius * 3.1416f / kBars + 4));
                // Only the breakable copy is recorded. Its list ends up with 4 * 14 bars, the cap
                // and the stand, 58 parts in all.
                if (pieces) ui.lotteryParts.emplace_back(piece);
            }
        }
        GameObject* cap = MeshObject("Cap", parent, MeshBuilder::Cylinder(0.5f, 1, 24), capMat);
        cap->transform()->set_localPosition(Vector3(0, 118, 0));
        cap->transform()->set_localScale(Vector3(60, 14, 60));
        if (pieces) ui.lotteryParts.emplace_back(cap);
        GameObject* stand = MeshObject("Stand", parent, MeshBuilder::Cylinder(0.5f, 1, 24), standMat);
        stand->transform()->set_localPosition(Vector3(0, -150, 0));
        stand->transform()->set_localScale(Vector3(150, 60, 150));
        if (pieces) ui.lotteryParts.emplace_back(stand);
    };
    cage(intact->transform(), false);
    cage(partsGroup->transform(), true);
    partsGroup->SetActive(false);

    // The effects, in world metres round the drum: a slow sparkle, a puff as the machine opens and
    // confetti as it bursts apart. On the overlay's own clock, like its tweens.
    auto effect = [&](const std::string& name, Color a, Color b) {
        // A child of the stage rather than of the scaled root, so its sizes and speeds are not
        // shrunk to a hundredth.
        GameObject* go = GameObject::Create(name, stage->transform());
        auto* fx = go->AddComponent<ParticleSystem>();
        fx->set_sharedMaterial(RaceMaterials::Get("Foam"));
        // Building the stage must not set the effects off; they wait to be played.
        fx->main.playOnAwake = false;
        fx->main.useUnscaledTime = true;
        fx->main.simulationSpace = ParticleSystem::SimulationSpace::World;
        fx->main.startColor = ParticleSystem::MinMaxGradient(a, b);
        fx->colorOverLifetime.enabled = true;
        fx->shape.shapeType = ParticleSystem::ShapeType::Sphere;
        return fx;
    };
    ParticleSystem* sparkle = effect("Sparkle", Color(1, 0.95f, 0.6f, 0.9f), Color(1, 1, 1, 0.9f));
    sparkle->main.startLifetime = {0.8f, 1.4f};
    sparkle->main.startSpeed = {0.05f, 0.2f};
    sparkle->main.startSize = {0.08f, 0.16f};
    sparkle->emission.rateOverTime = 14;
    sparkle->shape.radius = 1.3f;
    ui.fx = sparkle;
    ParticleSystem* puff = effect("Open Burst", Color(1, 1, 1, 0.9f), Color(1, 0.9f, 0.5f, 0.9f));
    puff->main.loop = false;
    puff->main.duration = 1;
    puff->main.startLifetime = {0.5f, 0.8f};
    puff->main.startSpeed = {1.5f, 3};
    puff->main.startSize = {0.14f, 0.26f};
    puff->emission.rateOverTime = 0;
    // With no steady rate, this burst is the whole effect: 25 to 35 particles, 0.2 seconds in.
    puff->emission.SetBursts({{0.2f, {25, 35}}});
    puff->shape.radius = 0.9f;
    puff->sizeOverLifetime.enabled = true;
    puff->sizeOverLifetime.end = 0.3f;
    ui.openFx = puff;
    ParticleSystem* boom = effect("Burst", Color(1, 0.45f, 0.6f, 1), Color(1, 0.95f, 0.35f, 1));
    boom->main.loop = false;
    boom->main.duration = 1;
    boom->main.startLifetime = {1.2f, 2.0f};
    boom->main.startSpeed = {2.5f, 5.5f};
    boom->main.startSize = {0.18f, 0.34f};
    boom->main.gravityModifier = 0.35f;
    boom->main.maxParticles = 300;
    boom->emission.rateOverTime = 0;
    // At most 160 particles at once, well within the limit of 300 set above.
    boom->emission.SetBursts({{0, {120, 160}}});
    boom->shape.radius = 0.5f;
    ui.boomFX = boom;
    // Done after all the values are set, so it works on the finished effects.
    for (ParticleSystem* fx : {sparkle, puff, boom})
        RaceEffects::ForComfort(fx);

    GameObject* camGo = GameObject::Create("Lottery Camera", stage->transform());
    camGo->transform()->set_localPosition(Vector3(0, 0.7f, -14));
    // LookAt takes a world point, unlike the local position above, so the stage's own position has
    // to be added.
    camGo->transform()->LookAt(kLotteryStage + Vector3(0, -0.1f, 0));
    auto* cam = camGo->AddComponent<Camera>();
    // From 14 units away this angle shows about 5.2 units of height, enough for the machine, which
    // reaches from roughly -1.8 at the stand to 1.25 at the cap.
    cam->fieldOfView = 21;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 40;
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    // Cleared to full transparency, so the overlay's backdrop and rays show around the machine.
    cam->backgroundColor = Color(0, 0, 0, 0);
    // Draws the lottery layer alone, which is why everything on the stage has to be put on it.
    cam->cullingMask = 1u << kLotteryLayer;
    cam->depth = -9;
    // Square, like the picture that shows it, so the machine is not stretched.
    auto target = RenderTexture::Create(kLotteryPixels, kLotteryPixels, 24);
    target->name = "Lottery";
    cam->targetTexture = target;
    // Off until the lottery is shown, so the texture isn't redrawn behind a sleeping overlay.
    cam->set_enabled(false);
    ui.lotteryCamera = cam;
    // Called once the machine, effects and camera are all in place. The balls are made later and
    // get the layer separately.
    SetLayer(stage, kLotteryLayer);

    auto* picture = Node("Machine Picture", t, {0.5f, 0.55f}, {0, 0}, {1080, 1080})->AddComponent<RawImage>();
    picture->texture = target;
    picture->raycastTarget = false;
    ui.prizeText = Label("Prize", t, {0.5f, 0.55f}, {0, -470}, {900, 110}, "", 84, kWhite);
    ui.prizeText->gameObject()->SetActive(false);

    // The video button and the decline link.
    GameObject* buttons = Fill("Buttons", t);
    // One group for both choices, so they can be faded together.
    ui.buttonCanvas = buttons->AddComponent<CanvasGroup>();
    UIPerfectButton* video = CtaButton("Watch", buttons->transform(), {0.5f, 0.2f}, {0, 0}, {620, 180}, kPlay,
                                       "DRAW A BALL", UISprites::GetIcon(UISprites::Icon::Video));
    video->playOnAwake = false;
    video->buttonText->fontSize = 56;
    ui.adButton = video;
    video->button->onClick.AddListener(lot, [lot] { lot->WatchAD(); });
    Text* pass =
        Label("No Thanks", buttons->transform(), {0.5f, 0.2f}, {0, -170}, {500, 90}, "No thanks", 52, kWhite);
    // The button sits on the text object itself; the step's skip action relies on that when it
    // asks the link for its Button.
    Button* passButton = pass->gameObject()->AddComponent<Button>();
    passButton->onClick.AddListener(lot, [lot] { lot->Close(); });
    ui.noThanks = pass;

    // Added as the last child so that it covers the rest of the overlay. It takes no raycasts, or
    // the buttons under it could not be pressed.
    GameObject* veil = Fill("Veil", t);
    ui.foreground = AddImage(veil, UISprites::Square(), Color(1, 1, 1, 0));
    ui.foreground->raycastTarget = false;

    // A fast rise and a long hold near the slowest, easing back only a little.
    lot->Bind(std::move(ui), {AnimationCurve({{0, 0}, {0.3f, 0.9f}, {1, 1}})});

    // The balls: a golden ball template, dressed as boats by FillBalls.
    auto ballMat = RaceMaterials::Colored("Lottery Coin Ball", Color(1, 0.8f, 0.2f), 0.9f);
    auto ballMesh = MeshBuilder::Sphere(0.5f, 20, 14);
    // The lottery calls this maker for its balls; mesh and material are captured, so the balls
    // share one of each until they are dressed.
    lot->LoadBalls(UILottery::kMaxBalls, [ballMesh, ballMat](Transform* parent) {
        return MeshObject("Ball", parent, ballMesh, ballMat);
    });
    // These were created after the stage got its layer, and without it the camera would not draw
    // them.
    for (const auto& b : lot->balls())
        SetLayer(b.get(), kLotteryLayer);
    // Put to sleep last, when everything is bound and the balls exist.
    root->SetActive(false);
    overlay->SetActive(false);
    return lot;
}

// Runs before each opening: collects the category's boats, resets the balls and lets the lottery
// dress them. The skins are plain pointers into the shop's slots, which keep the ownership.
void FillLottery(UILottery* lot) {
    UIShop* shop = UIManager::GetModule<UIShop>();
    std::vector<HC::Core::ISkin*> skins;
    if (shop)
        for (UIShopSlot* slot : shop->GetCategorySlots(UILottery::kCategory, true))
            if (slot->item) skins.push_back(slot->item.get());
    // Fresh golden balls each time, so a ball dressed last time can become a coin ball.
    auto ballMat = RaceMaterials::Colored("Lottery Coin Ball", Color(1, 0.8f, 0.2f), 0.9f);
    auto ballMesh = MeshBuilder::Sphere(0.5f, 20, 14);
    // Undoes mesh, material and rotation, the things a dressed ball may have changed; a destroyed
    // ball is passed over.
    for (const auto& b : lot->balls())
        if (GameObject* ball = b.get()) {
            ball->GetComponent<MeshFilter>()->set_sharedMesh(ballMesh);
            ball->GetComponent<MeshRenderer>()->set_sharedMaterials({ballMat});
            ball->transform()->set_localRotation(Quaternion::identity());
        }
    lot->FillBalls(UILottery::kMaxBalls, skins);
}

// Unlike the other two steps, this one has two different answers: take presses the video button
// and skip presses the "No thanks" link.
void RegisterLottery(UIMetaFlow* flow) {
    UIMetaFlow::Step step;
    step.name = "lottery";
    step.rewardScreen = true;
    step.isDue = [](int level) {
        flowLevel = level;
        return UILottery::instance || UIManager::instance;
    };
    step.open = [](std::function<void()> done) { progress::OpenLottery(std::move(done)); };
    step.take = [] {
        UILottery* lot = UILottery::instance.get();
        if (!lot) return false;
        const UILottery::Widgets& ui = lot->widgets();
        // The buttons can be switched off while the overlay itself is open, so their own state is
        // checked.
        if (!ui.adButton || !ui.buttonCanvas || !ui.buttonCanvas->gameObject()->activeInHierarchy())
            return false;
        // Waits for the fade-in to be practically complete; returning false lets the caller try
        // again.
        if (ui.group && ui.group->alpha < 0.99f) return false;
        return PressIfReady(ui.adButton->button.get());
    };
    step.skip = [] {
        UILottery* lot = UILottery::instance.get();
        Text* link = lot ? lot->widgets().noThanks.get() : nullptr;
        // The link counts as available once its text is visible enough, at an alpha of 0.45 or
        // more.
        if (!link || !link->gameObject()->activeInHierarchy() || link->color.a < 0.45f) return false;
        Button* b = link->GetComponent<Button>();
        if (!b || !b->IsInteractable()) return false;
        b->Press();
        return true;
    };
    // Holds its own copies of both actions, because `step` is a local that is gone when the flow
    // calls this. 0 means take, any other value means skip.
    step.confirm = [take = step.take, skip = step.skip](int pressed) {
        return pressed == 0 ? take() : skip();
    };
    flow->Register(step);
}

}  // namespace

// Registers what happens on closing, refills the balls and opens the overlay. Without a lottery
// `done` runs at once, which matters because the step can be due with only a manager present.
void progress::OpenLottery(std::function<void()> done) {
    {
        UILottery* lot = UILottery::instance.get();
        if (!lot) return done();
        auto once = std::make_shared<std::function<void()>>(std::move(done));
        // Removes the last opening's listener, so that one close is answered by one callback.
        closeToken.Remove();
        Ref<UILottery> ref(lot);
        // Emptying the shared callback before scheduling it means a close reported twice moves the
        // flow on once.
        closeToken = lot->onLotteryClose.Add(lot, [ref, once] {
            if (!*once) return;
            auto d = std::move(*once);
            *once = nullptr;
            // The flow moves on when the overlay has faded.
            Tweens::DelayedCall(
                0.85f, [d] { d(); }, true);
        });
        // The balls must be reset and dressed before Open shows them.
        FillLottery(lot);
        lot->Open();
    }
}

// Has to run before the steps are used. The first two screens go into the manager's modules, which
// is where GetModule looks them up; the lottery publishes itself, so its return value isn't
// needed.
void BuildProgressScreens(UIManager* manager, Transform* canvas) {
    UISkinProgress* bar = BuildSkinProgress(canvas);
    UILeaguesProgress* walk = BuildLeagues(canvas);
    BuildLottery(canvas);
    if (manager) {
        manager->modules.emplace_back(bar);
        manager->modules.emplace_back(walk);
    }
}

// Registers boat progress first, then the league, then the lottery; without a flow it does
// nothing.
void RegisterProgressSteps(UIMetaFlow* flow) {
    if (!flow) return;
    RegisterSkinProgress(flow);
    RegisterLeague(flow);
    RegisterLottery(flow);
}

namespace {
// The constant exists for its initialiser, which registers the reset at program start. The reset
// puts the level back to 1 and drops both listeners, so nothing from an earlier session reaches a
// new one.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("ProgressScreens", engine::Statics::Order::Game, [] {
        flowLevel = 1;
        completeToken.Remove();
        closeToken.Remove();
    });
}  // namespace
