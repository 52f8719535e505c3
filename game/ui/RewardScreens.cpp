/*
 * Builds the reward screens in code: upgrades, fortune wheel, roulette, offline earnings and
 * timers, plus the start screen's buttons and badges that lead to them. A builder creates the
 * widgets and hands them to the screen's component through Bind. Prizes are told apart by name:
 * listeners on the wheel and the roulette turn a name into money in UserData or a skin taken from
 * the shop. Skin prizes with nothing left to give are banned anew whenever either screen opens.
 * The timers must exist before the free spin button, and both start buttons before their badges.
 */
#include "game/ui/RewardScreens.hpp"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/platform/DataReader.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/core/Extensions.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/ui/GameIcons.hpp"
#include "game/ui/MetaAssets.hpp"
#include "game/ui/UIButtonBadges.hpp"
#include "game/ui/UICounterManager.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIOfflineEarnings.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIRoulette.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/UpgradesUI.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;
using namespace engine::ui;
using namespace uikit;

namespace {

// The fallback prize tables, the stop angles and the drawn disc all follow this count, at 45
// degrees a sector. A prize file with a different number of entries is not used.
constexpr int kSectors = 8;
constexpr float kWheelRadius = 400;
// The pegs are 30 wide, so their outer edge lies at 387, just inside the disc's edge at 400.
constexpr float kPegRadius = 372;

const Color kRed(0.95f, 0.31f, 0.29f, 1);
const Color kPurple(0.61f, 0.36f, 0.9f, 1);
const Color kTeal(0.1f, 0.76f, 0.85f, 1);
const Color kPink(1.0f, 0.44f, 0.71f, 1);

// Rays turning behind a prize: thin soft spokes round a centre.
RectTransform* Rays(Transform* parent, Vector2 anchor, Vector2 pos, float length, Color color) {
    GameObject* rays = Node("Rays", parent, anchor, pos, {length, length});
    // Each spoke runs through the centre and shows on both sides of it, so 16 spokes in steps of
    // 11.25 degrees span 180 degrees and look like 32 rays round the full circle. They are not
    // raycast targets, so they do not take taps meant for buttons.
    for (int i = 0; i < 16; ++i) {
        GameObject* ray = Node("Ray", rays->transform(), {0.5f, 0.5f}, {0, 0}, {length * 0.035f, length});
        AddImage(ray, UISprites::RoundedRect(16), color, true)->raycastTarget = false;
        ray->transform()->set_localRotation(Quaternion::Euler(0, 0, i * 11.25f));
    }
    return Rt(rays);
}

// Matches part of the name for money, so "Gold100" and "Gold Coins" both get the coin, while the
// skin prizes need the exact name. A name that fits nothing gets the gift box, so a prize from a
// data file still has a picture.
std::shared_ptr<Sprite> IconFor(const std::string& prize) {
    if (prize.find("Gold") != std::string::npos) return GameIcons::Get(GameIcons::Icon::Coin);
    if (prize.find("Ruby") != std::string::npos || prize == "Gems")
        return GameIcons::Get(GameIcons::Icon::Gem);
    if (prize == "Character" || prize == "Board" || prize == "New Skin")
        return UISprites::GetIcon(UISprites::Icon::Star);
    return GameIcons::Get(GameIcons::Icon::Gift);
}

// ---- the prizes ------------------------------------------------------------------------------

std::vector<UIFortuneWheel::WheelTreasure> WheelPrizes() {
    std::vector<UIFortuneWheel::WheelTreasure> out;
    if (std::optional<DataReader> data = Resources::LoadAsset("wheel.json")) {
        out = MetaAssets::ReadWheel(*data);
        for (size_t i = 0; i < out.size(); ++i) {
            UIFortuneWheel::WheelTreasure& t = out[i];
            // Sector i covers wheel angles counter-clockwise from i*45 to (i+1)*45; under the pointer at
            // the top it shows when the wheel has turned by minus that, so the stop range is its mirror,
            // kept 5 degrees clear of the pegs.
            const float step = 360.0f / kSectors;
            // Sector 0 gets 320 to 355 and sector 7 gets 5 to 40. The fallback prizes below use
            // the same formula, so both have to change together.
            t.angle =
                Vector2(360 - static_cast<float>(i + 1) * step + 5, 360 - static_cast<float>(i) * step - 5);
            t.icon = IconFor(t.treasureName);
        }
    }
    // Also true when the file could not be loaded, as the list is then empty. A list of the wrong
    // length is dropped as a whole, because the disc is drawn with exactly eight sectors and
    // BuildWheel indexes the prizes up to 7.
    if (out.size() != static_cast<size_t>(kSectors)) {
        out.clear();
        const char* names[kSectors] = {"Gold100", "Ruby5",  "Gold250", "Character",
                                       "Gold50",  "Ruby10", "Gold500", "Board"};
        const float chances[kSectors] = {3, 1.5f, 2, 0.5f, 3, 0.5f, 1, 0.5f};
        // The count is what gets paid; the number in the name is not read. A count of 0 marks a
        // skin prize, which BuildWheel captions with a word instead of an amount.
        const int counts[kSectors] = {100, 5, 250, 0, 50, 10, 500, 0};
        for (int i = 0; i < kSectors; ++i) {
            UIFortuneWheel::WheelTreasure t;
            t.treasureName = names[i];
            t.chance = chances[i];
            t.count = counts[i];
            const float step = 360.0f / kSectors;
            t.angle = Vector2(360 - (i + 1) * step + 5, 360 - i * step - 5);
            t.icon = IconFor(t.treasureName);
            out.push_back(t);
        }
    }
    return out;
}

std::vector<Treasure> RoulettePrizes() {
    std::vector<Treasure> out;
    if (std::optional<DataReader> data = Resources::LoadAsset("treasures.json")) {
        out = MetaAssets::ReadTreasures(*data);
        for (Treasure& t : out)
            t.icon = IconFor(t.name);
    }
    // Covers both a file that did not load and one that gave no prizes. The two names must stay
    // "Gold Coins" and "Gems", since the roulette's onDrop listener compares them exactly before
    // it pays.
    if (out.empty()) {
        Treasure coins{"Gold Coins", "", IconFor("Gold"), nullptr, kGold, 4, {100, 301}};
        Treasure gems{"Gems", "", IconFor("Gems"), nullptr, kPurple, 1, {3, 9}};
        out = {coins, gems};
    }
    return out;
}

// The shop's categories the unlock prizes come from: a "Character" is a rider's suit, a "Board" a boat.
constexpr int kCharacterCategory = 1;
// Both constants are positions in the shop's category list, so reordering the categories there
// would make the prizes give the wrong kind of skin.
constexpr int kBoardCategory = 0;

// Without a shop the answer is false, which makes BannedSkinPrizes leave the skin prizes out of
// the draw rather than promise something that cannot be granted.
bool HasLockedSkin(int category) {
    UIShop* shop = UIManager::GetModule<UIShop>();
    if (!shop) return false;
    for (UIShopItem* item : shop->State().Items(category))
        if (!item->unlocked) return true;
    return false;
}

// The locked skin of `category` a random grant gives next (the smallest weight; ties at random).
UIShopItem* NextSkin(int category) {
    UIShop* shop = UIManager::GetModule<UIShop>();
    if (!shop) return nullptr;
    std::vector<UIShopItem*> locked;
    for (UIShopItem* item : shop->State().Items(category))
        if (!item->unlocked) locked.push_back(item);
    // Without the shuffle, skins of equal weight would reach the pick in shop order each time.
    // This also means that two calls can return different skins, so a caller that shows one before
    // granting it has to remember its name.
    HC::Core::Extensions::Shuffle(locked, false);
    return ShopState::GetSlotByWeightPriority(locked);
}

// Gives the skin named `chosen` when it is still locked, otherwise a random locked skin of `category`;
// the skin given.
UIShopItem* GrantSkin(int category, const std::string& source, const std::string& chosenName = "") {
    UIShop* shop = UIManager::GetModule<UIShop>();
    if (!shop) return nullptr;
    // A name that is unknown or already unlocked falls through to NextSkin, so a skin bought
    // between the showing and the claim does not cost the player the prize. Null comes back when
    // there is no shop or nothing is left to give.
    UIShopItem* named = chosenName.empty() ? nullptr : shop->State().FindItem(chosenName);
    UIShopItem* chosen = named && !named->unlocked ? named : nullptr;
    if (!chosen) chosen = NextSkin(category);
    if (!chosen) return nullptr;
    shop->BuyInstant(chosen->name, true, source);
    // Reads the flag again after the purchase, so the caller gets a skin to show only if the shop
    // really unlocked it.
    return chosen->unlocked ? chosen : nullptr;
}

// A prize that cannot be given (everything in its category owned, or no shop) is left out of the draw.
std::string BannedSkinPrizes(const std::vector<std::pair<std::string, int>>& prizes) {
    // Builds a comma-separated list of prize names: with every suit and every boat owned the wheel
    // gets "Character,Board", and with something still locked in both categories it gets an empty
    // string.
    std::string banned;
    for (const auto& [name, category] : prizes)
        if (!HasLockedSkin(category)) banned += (banned.empty() ? "" : ",") + name;
    return banned;
}

// Pays either currency, despite the name: the type decides. Zero and negative amounts are ignored,
// so a prize cannot take money away, and without a UserData instance nothing is paid.
void GrantCoins(int amount, MoneyType type) {
    if (amount <= 0) return;
    if (UserData* wallet = UserData::instance) wallet->AddMoneys(amount, type, 0.8f);
}

// ---- the upgrades screen ---------------------------------------------------------------------

UpgradesUI* BuildUpgrades(Transform* canvas) {
    auto* s = Screen<UpgradesUI>("UpgradesUI", canvas);
    UpgradesUI::Widgets ui;
    Transform* t = s->transform();
    AddImage(Fill("Dim", t), UISprites::Square(), kModalDim);
    Label("Title", t, {0.5f, 0.86f}, {0, 0}, {900, 160}, "UPGRADES", 120, kWhite);
    const std::vector<Upgrade>& table = Upgrade::All();
    const Color tints[UpgradesUI::kSlots] = {kPlay, kDone, kWarm};
    const std::shared_ptr<Sprite> icons[UpgradesUI::kSlots] = {UISprites::GetIcon(UISprites::Icon::Play),
                                                               UISprites::GetIcon(UISprites::Icon::Star),
                                                               GameIcons::Get(GameIcons::Icon::Coin)};
    for (int i = 0; i < UpgradesUI::kSlots; ++i) {
        // The cards stand at 0.66, 0.46 and 0.26 of the screen's height, which leaves room for the
        // title at 0.86 and the back button at 0.1.
        const float y = 0.66f - 0.2f * i;
        Image* card = Panel("Slot " + std::to_string(i), t, {0.5f, y}, {0, 0}, {940, 330}, kPanel);
        Transform* c = card->transform();
        auto* slot = card->gameObject()->AddComponent<UIUpgradeSlot>();
        GameObject* badgeBack = Node("Icon Back", c, {0, 0.5f}, {150, 20}, {200, 200});
        AddImage(badgeBack, UISprites::Circle(), tints[i]);
        AddImage(Node("Icon", badgeBack->transform(), {0.5f, 0.5f}, {0, 0}, {120, 120}), icons[i], kWhite);
        // The number of cards is fixed while the upgrade table may be shorter, so the index is
        // checked before the name and the description are read.
        const std::string name = i < static_cast<int>(table.size()) ? table[i].name : "Upgrade";
        const std::string about = i < static_cast<int>(table.size()) ? table[i].description : "";
        AddText(Node("Name", c, {0, 1}, {470, -70}, {440, 70}), name, 56, kInk, TextAnchor::MiddleLeft);
        AddText(Node("About", c, {0, 1}, {470, -140}, {440, 60}), about, 36, Color(0.35f, 0.4f, 0.5f, 1),
                TextAnchor::MiddleLeft);
        AddText(Node("Level", c, {0, 0}, {310, 90}, {120, 60}), "LVL", 40, kMuted, TextAnchor::MiddleLeft);
        slot->levelText = AddText(Node("Level Value", c, {0, 0}, {400, 90}, {100, 60}), "1", 48, kInk,
                                  TextAnchor::MiddleLeft);

        UIPerfectButton* pb = CtaButton("Buy", c, {1, 0}, {-190, 90}, {320, 130}, kPlay, "");
        pb->playOnAwake = false;
        pb->normalButton = UISprites::RoundedRect(48);
        Button* buy = pb->button.get();
        slot->perfectButton = pb;
        // The price and the video offer are two full-size groups inside one button, so a click
        // reaches the same listener whichever is showing. The slot gets both groups and can switch
        // between them; the video one starts hidden.
        GameObject* coins = Fill("Coins", buy->transform());
        GameObject* coin = Node("Coin", coins->transform(), {0, 0.5f}, {60, 0}, {70, 70});
        AddImage(coin, GameIcons::Get(GameIcons::Icon::Coin), kWhite);
        slot->upgradeValue =
            AddText(Node("Price", coins->transform(), {0.5f, 0.5f}, {30, 0}, {220, 100}), "0", 54, kWhite);
        // Called once the coin and the price text both exist, as it takes the two of them. The
        // video icon and its FREE label get the same treatment below.
        IconBeside(coin, slot->upgradeValue.get(), 20);
        GameObject* video = Fill("Video", buy->transform());
        GameObject* videoIcon = Node("Video Icon", video->transform(), {0, 0.5f}, {60, 0}, {76, 76});
        AddImage(videoIcon, UISprites::GetIcon(UISprites::Icon::Video), kWhite);
        IconBeside(
            videoIcon,
            AddText(Node("Free", video->transform(), {0.5f, 0.5f}, {30, 0}, {220, 100}), "FREE", 54, kWhite),
            20);
        video->SetActive(false);
        slot->normalGroup = Rt(coins);
        slot->adGroup = Rt(video);
        GameObject* badge = Node("Badge", c, {1, 1}, {-30, -30}, {70, 70});
        AddImage(badge, UISprites::Circle(), kRed);
        AddText(Fill("Mark", badge->transform()), "!", 50, kWhite);
        slot->notifications = Rt(badge);
        ui.slots[i] = slot;
        // The slot number is captured by value, because the loop variable is gone by the time the
        // button is clicked.
        buy->onClick.AddListener(s, [s, i] { s->PurchaseUpgrade(i); });
        NotEnoughCoins(buy, [s, i] { return s->IsShortOfCoins(i); });
    }
    // Has to follow the loop, since the widgets are moved into the screen and the local copy must
    // not be used afterwards.
    s->Bind(std::move(ui));
    Button* back = BigButton("Back", t, {0.5f, 0.1f}, {0, 0}, {480, 150}, kDone, "BACK");
    back->onClick.AddListener(s, [s] { s->Hide(); });
    // A confirm key leaves too, rather than pressing PLAY on the start screen under it.
    s->callToAction = back;
    return s;
}

// ---- the fortune wheel -----------------------------------------------------------------------

UIFortuneWheel* BuildWheel(Transform* canvas) {
    GameObject* root = Fill("UIFortuneWheel", canvas);
    auto* w = root->AddComponent<UIFortuneWheel>();
    UIFortuneWheel::Widgets ui;
    UIFortuneWheel::Options options;
    // The component sits on the root, which stays active, and the visible part is this child.
    // Hiding the overlay at the end therefore hides the wheel without switching off the object
    // that runs it.
    GameObject* overlay = Fill("Overlay", root->transform());
    ui.fortuneWheelGroup = overlay->AddComponent<CanvasGroup>();
    Transform* o = overlay->transform();
    AddImage(Fill("Dim", o), UISprites::Square(), kModalDim);
    ui.rays = Rays(o, {0.5f, 0.55f}, {0, 0}, 1500, Color(1, 0.95f, 0.6f, 0.16f));
    ui.wheelText =
        Rt(Label("Title", o, {0.5f, 0.85f}, {0, 0}, {900, 160}, "LUCKY WHEEL", 112, kWhite)->gameObject());

    GameObject* frame =
        Node("Frame", o, {0.5f, 0.55f}, {0, 0}, {kWheelRadius * 2 + 60, kWheelRadius * 2 + 60});
    AddImage(frame, UISprites::Circle(), kGold);
    ui.wheelRect = Rt(frame);
    GameObject* disc =
        Node("Wheel", frame->transform(), {0.5f, 0.5f}, {0, 0}, {kWheelRadius * 2, kWheelRadius * 2});
    ui.wheel = Rt(disc);
    options.treasures = WheelPrizes();
    const Color sectorColors[4] = {kRed, kDone, kPlay, kPurple};
    const float step = 360.0f / kSectors;
    for (int i = 0; i < kSectors; ++i) {
        // Each sector is a full circle image showing only an eighth of itself. All eight share the
        // disc's centre and differ only in colour and rotation, and with four colours repeated
        // twice no two neighbours match.
        GameObject* sector = Fill("Sector " + std::to_string(i), disc->transform());
        Image* img = AddImage(sector, UISprites::Circle(), sectorColors[i % 4]);
        img->type = Image::Type::Filled;
        img->fillMethod = Image::FillMethod::Radial360;
        img->fillOrigin = Image::Top360;
        img->fillClockwise = true;
        img->fillAmount = 1.0f / kSectors;
        // Filled clockwise from the top by one sector, then turned so it covers i*45 .. (i+1)*45.
        sector->transform()->set_localRotation(Quaternion::Euler(0, 0, (i + 1) * step));
        const float centre = (i + 0.5f) * step * Mathf::Deg2Rad;
        // Angles are counted counter-clockwise from the top, hence minus sine for x and cosine for
        // y. Sector 0 has its centre at 22.5 degrees, which gives about (-0.38, 0.92), so its icon
        // at distance 200 lands near (-77, 185), left of the top.
        const Vector2 dir(-std::sin(centre), std::cos(centre));
        GameObject* icon =
            Node("Prize " + std::to_string(i), disc->transform(), {0.5f, 0.5f}, dir * 200, {100, 100});
        AddImage(icon, options.treasures[i].icon, kWhite);
        // Turned by the sector's own angle, so that the picture stands upright when its sector
        // comes to rest under the pointer. The caption gets the same turn.
        icon->transform()->set_localRotation(Quaternion::Euler(0, 0, (i + 0.5f) * step));
        const UIFortuneWheel::WheelTreasure& prize = options.treasures[i];
        // A positive count is shown as a number. Otherwise "Board" reads BOAT and any other name
        // reads SKIN, so a prize without a count is assumed to be a skin.
        std::string caption =
            prize.count > 0 ? std::to_string(prize.count) : (prize.treasureName == "Board" ? "BOAT" : "SKIN");
        Text* label = AddText(
            Node("Amount " + std::to_string(i), disc->transform(), {0.5f, 0.5f}, dir * 305, {200, 70}),
            caption, 48, kWhite);
        label->transform()->set_localRotation(Quaternion::Euler(0, 0, (i + 0.5f) * step));
        // The pegs sit on the sector borders, on the rim.
        const float border = i * step * Mathf::Deg2Rad;
        GameObject* peg = Node("Peg " + std::to_string(i), disc->transform(), {0.5f, 0.5f},
                               Vector2(-std::sin(border), std::cos(border)) * kPegRadius, {30, 30});
        AddImage(peg, UISprites::Circle(), kWhite);
        // The pegs are children of the disc, so these targets move with it as it turns, while the
        // pointer hangs on the frame and does not.
        ui.arrowTargets.emplace_back(peg->transform());
    }
    GameObject* hub = Node("Hub", frame->transform(), {0.5f, 0.5f}, {0, 0}, {150, 150});
    AddImage(hub, UISprites::Circle(), kWhite);
    AddImage(Node("Star", hub->transform(), {0.5f, 0.5f}, {0, 0}, {100, 100}),
             UISprites::GetIcon(UISprites::Icon::Star), kGold);
    // The pointer hangs over the top of the rim; it turns about its mount, just above the pegs.
    GameObject* arrow = Node("Pointer", frame->transform(), {0.5f, 0.5f}, {0, kPegRadius + 40}, {90, 150});
    // The pivot matches the mount's anchor at three quarters of the height, so the mount stays in
    // place while the tip swings. It lies at 412 from the wheel's centre, 40 above the circle of
    // pegs.
    Rt(arrow)->set_pivot({0.5f, 0.75f});
    GameObject* tip = Node("Tip", arrow->transform(), {0.5f, 0}, {0, 40}, {70, 70});
    AddImage(tip, UISprites::RoundedRect(16), kRed, true);
    // A square turned by 45 degrees stands on its corner, which gives the pointer its downward
    // point.
    tip->transform()->set_localRotation(Quaternion::Euler(0, 0, 45));
    AddImage(Node("Mount", arrow->transform(), {0.5f, 0.75f}, {0, 0}, {90, 90}), UISprites::Circle(), kRed);
    ui.arrow = Rt(arrow);
    options.pegReach = 70;

    // Both flat: they share one place and are hidden while the wheel turns.
    ui.spinButton = FlatCtaButton("Spin", o, {0.5f, 0.2f}, {0, 0}, {640, 170}, kPlay, "SPIN AGAIN",
                                  UISprites::GetIcon(UISprites::Icon::Video));
    // Neither spin button plays by itself on waking. They overlap exactly, so showing both at once
    // would leave one covered by the other.
    ui.spinButton->playOnAwake = false;
    ui.spinButton->button->onClick.AddListener(w, [w] { w->SpinWheel(); });
    ui.freeSpinButton = FlatCtaButton("Free Spin", o, {0.5f, 0.2f}, {0, 0}, {560, 170}, kPlay, "FREE SPIN");
    ui.freeSpinButton->playOnAwake = false;
    ui.freeSpinButton->button->onClick.AddListener(w, [w] { w->SpinWheel(); });
    Text* noThanks = Label("No Thanks", o, {0.5f, 0.1f}, {0, 0}, {500, 90}, "No thanks", 54, kWhite);
    noThanks->gameObject()->AddComponent<Button>()->onClick.AddListener(w, [w] { w->CloseWheel(); });
    // The way out starts hidden, and the widget is handed to the wheel so that it can be shown
    // later. Its click listener is already in place by then.
    noThanks->gameObject()->SetActive(false);
    ui.noThanksButton = noThanks;
    options.spinsCount = 5;
    options.spinDuration = 4.5f;
    // The curve starts steep, reaches 0.9 at 0.55 of its length and arrives at 1 with a flat
    // slope, so most of the turn happens early and the wheel creeps to its stop.
    options.spinWheelCurve = AnimationCurve({{0, 0, 0, 2.6f}, {0.55f, 0.9f, 0.55f, 0.55f}, {1, 1, 0, 0}});

    // The prize card.
    GameObject* card = Fill("Prize Card", o);
    ui.treasureGroup = card->AddComponent<CanvasGroup>();
    AddImage(Fill("Dim", card->transform()), UISprites::Square(), Color(0.03f, 0.1f, 0.22f, 0.85f));
    ui.treasureRays = Rays(card->transform(), {0.5f, 0.55f}, {0, 0}, 1100, Color(1, 0.9f, 0.4f, 0.3f));
    GameObject* cardFrame = Node("Card", card->transform(), {0.5f, 0.55f}, {0, 0}, {380, 380});
    ui.treasureBackground = AddImage(cardFrame, UISprites::RoundedRect(48), kPanel, true);
    ui.treasureRect = Rt(cardFrame);
    ui.treasureIcon =
        AddImage(Node("Icon", cardFrame->transform(), {0.5f, 0.5f}, {0, 20}, {220, 220}), nullptr, kWhite);
    GameObject* info = Node("Info", card->transform(), {0.5f, 0.3f}, {0, 0}, {900, 160});
    ui.treasureInfo = Rt(info);
    Text* caption = Label("Caption", info->transform(), {0.5f, 0.5f}, {0, 0}, {900, 140}, "", 90, kWhite);
    AddImage(Node("Gold", caption->transform(), {0.5f, 0.5f}, {150, 0}, {100, 100}),
             GameIcons::Get(GameIcons::Icon::Coin), kWhite);
    AddImage(Node("Ruby", caption->transform(), {0.5f, 0.5f}, {150, 0}, {100, 100}),
             GameIcons::Get(GameIcons::Icon::Gem), kWhite);
    // Relies on the two currency icons being the caption's first two children. Anything added to
    // the caption before them would be hidden in their place and leave an icon showing.
    for (int i = 0; i < 2; ++i)
        caption->transform()->GetChild(i)->gameObject()->SetActive(false);
    ui.treasureText = caption;
    card->SetActive(false);
    overlay->SetActive(false);
    // Both structures are moved away here, so the sectors, which read options.treasures, have to
    // be drawn earlier.
    w->Bind(std::move(ui), std::move(options));

    // Worked out at each opening rather than once at build time, because the player may buy the
    // last locked skin between two spins.
    w->onOpening.Add(w, [w] {
        w->SetBanned(BannedSkinPrizes({{"Character", kCharacterCategory}, {"Board", kBoardCategory}}));
    });
    w->onTreasureGiven.Add(w, [](const UIFortuneWheel::WheelTreasure& prize) {
        // Money prizes are recognised by part of the name and pay the count from the prize, so
        // "Gold250" with a count of 250 pays 250 coins.
        if (prize.treasureName.find("Gold") != std::string::npos)
            GrantCoins(prize.count, MoneyType::MainCurrency);
        else if (prize.treasureName.find("Ruby") != std::string::npos)
            GrantCoins(prize.count, MoneyType::SecondoryCurrency);
        else if (prize.treasureName == "Character" || prize.treasureName == "Board") {
            const int category = prize.treasureName == "Board" ? kBoardCategory : kCharacterCategory;
            // The card names what was won and shows its own picture.
            UIFortuneWheel* wheel = UIFortuneWheel::instance.get();
            // When nothing could be granted the card is left as it was. Otherwise the general text
            // is replaced by the skin's kind, and the picture too if the skin has one.
            if (UIShopItem* item = GrantSkin(category, "fortune_wheel"); item && wheel) {
                const UIFortuneWheel::Widgets& card = wheel->widgets();
                if (card.treasureText) card.treasureText->text = NewSkinTitle(item);
                if (card.treasureIcon && item->unlockedIcon) card.treasureIcon->sprite = item->unlockedIcon;
            }
        }
    });
    return w;
}

// ---- the roulette ----------------------------------------------------------------------------

UIRoulette* BuildRoulette(Transform* canvas) {
    GameObject* root = Fill("UIRoulette", canvas);
    // The whole root is switched off before the component is added, unlike the wheel, where only
    // an inner overlay is hidden.
    root->SetActive(false);
    auto* r = root->AddComponent<UIRoulette>();
    UIRoulette::Widgets ui;
    UIRoulette::Options options;
    Transform* o = root->transform();
    AddImage(Fill("Dim", o), UISprites::Square(), kModalDim);
    Label("Title", o, {0.5f, 0.85f}, {0, 0}, {900, 160}, "LUCKY BOX", 112, kWhite);
    options.treasures = RoulettePrizes();

    // The box stage: a gift box that shakes, and the flash that bursts out of it.
    GameObject* boxStage = Fill("Lucky Box", o);
    ui.luckyBoxGroup = boxStage;
    GameObject* box = Node("Box", boxStage->transform(), {0.5f, 0.55f}, {0, 0}, {440, 440});
    AddImage(box, GameIcons::Get(GameIcons::Icon::Gift), kWhite);
    ui.luckyBox3D = box->transform();
    GameObject* flash = Node("Flash", boxStage->transform(), {0.5f, 0.55f}, {0, 0}, {300, 300});
    ui.flash = AddImage(flash, UISprites::GetIcon(UISprites::Icon::Star), Color(1, 1, 1, 0.9f));
    ui.flash->raycastTarget = false;
    // The flash begins at a fifth of its size, small enough to hide in front of the 440 wide box
    // until it is made to burst out.
    flash->transform()->set_localScale(Vector3::one() * 0.2f);
    Button* tap = BigButton("Tap To Open", boxStage->transform(), {0.5f, 0.2f}, {0, 0}, {620, 170}, kWarm,
                            "TAP TO OPEN");
    ui.tapToOpen = tap;

    // The reel stage: a frame three slots tall over a strip that grows downwards.
    GameObject* reelStage = Fill("Reel", o);
    reelStage->SetActive(false);
    ui.rouleteGroup = reelStage;
    GameObject* frame = Node("Reel Frame", reelStage->transform(), {0.5f, 0.55f}, {0, 0}, {340, 460});
    AddImage(frame, UISprites::RoundedRect(48), kPanel, true);
    ui.Wheel = frame->AddComponent<CanvasGroup>();
    // The window shows the top three places of the strip; the strip runs on beneath it.
    GameObject* window = Node("Window", frame->transform(), {0.5f, 1}, {0, -230}, {300, 420});
    window->AddComponent<RectMask2D>();
    GameObject* strip = Node("Strip", window->transform(), {0.5f, 1}, {0, 0}, {240, 700});
    // With its pivot and anchor at the top, the strip keeps its upper edge on the window's upper
    // edge and reaches 280 below the window's lower one.
    Rt(strip)->set_pivot({0.5f, 1});
    ui.Roulette = Rt(strip);
    for (int i = 0; i < 5; ++i) {
        GameObject* slot =
            Node("Slot", strip->transform(), {0.5f, 0}, {0, 630.0f - UIRoulette::kSlotPitch * i}, {220, 128});
        Image* face = AddImage(slot, UISprites::RoundedRect(32), Color(0.9f, 0.95f, 1, 1), true);
        // The picture starts without a sprite, as the slot has no prize of its own yet. The slot's
        // background is what goes into the widget list.
        AddImage(Node("Picture", slot->transform(), {0.5f, 0.5f}, {0, 0}, {104, 104}), nullptr, kWhite);
        ui.slots.emplace_back(face);
    }
    // Marks on both sides of the middle place, where the prize stops.
    for (float side : {-1.0f, 1.0f}) {
        // At 230 below the top the marks sit at half the frame's height of 460. At 190 to either
        // side they straddle its edges, which are 170 from the centre.
        GameObject* mark = Node("Mark", frame->transform(), {0.5f, 1}, {side * 190, -230}, {50, 50});
        AddImage(mark, UISprites::RoundedRect(16), kRed, true);
        mark->transform()->set_localRotation(Quaternion::Euler(0, 0, 45));
    }

    // The prize card.
    GameObject* card = Fill("Treasure", o);
    ui.treasureFrame = card->AddComponent<CanvasGroup>();
    ui.treasureFrame->alpha = 0;
    // A soft glow in the prize's colour, with spokes turning in it.
    GameObject* glow = Node("Glow", card->transform(), {0.5f, 0.55f}, {0, 0}, {640, 640});
    // Starts fully transparent, with only the colour prepared. The spokes are its children, so
    // they follow when the glow is moved, turned or scaled.
    ui.treasureEffect = AddImage(glow, UISprites::Circle(), Color(1, 0.9f, 0.4f, 0));
    ui.treasureEffect->raycastTarget = false;
    Rays(glow->transform(), {0.5f, 0.5f}, {0, 0}, 1100, Color(1, 1, 1, 0.14f));
    GameObject* cardFrame = Node("Frame", card->transform(), {0.5f, 0.55f}, {0, 0}, {380, 380});
    ui.treasureBackground = AddImage(cardFrame, UISprites::RoundedRect(48), kPanel, true);
    ui.treasureIcon =
        AddImage(Node("Icon", cardFrame->transform(), {0.5f, 0.5f}, {0, 0}, {240, 240}), nullptr, kWhite);
    GameObject* nameBlock = Node("Name Block", card->transform(), {0.5f, 0.76f}, {0, 0}, {900, 150});
    Label("Name", nameBlock->transform(), {0.5f, 0.5f}, {0, 0}, {900, 150}, "", 96, kWhite);
    GameObject* valueBlock = Node("Value Block", card->transform(), {0.5f, 0.3f}, {0, 0}, {900, 150});
    Label("Description", valueBlock->transform(), {0.5f, 0.5f}, {0, 0}, {900, 120}, "", 56, kWhite);
    // Shares the value block with the description, for prizes that have an amount. Both currency
    // icons are children of this text, so switching it off hides them as well.
    Text* amount =
        Label("Amount", valueBlock->transform(), {0.5f, 0.5f}, {-50, 0}, {240, 130}, "", 100, kWhite);
    AddImage(Node("Coin", amount->transform(), {1, 0.5f}, {40, 0}, {100, 100}),
             GameIcons::Get(GameIcons::Icon::Coin), kWhite);
    AddImage(Node("Gem", amount->transform(), {1, 0.5f}, {40, 0}, {100, 100}),
             GameIcons::Get(GameIcons::Icon::Gem), kWhite);
    amount->gameObject()->SetActive(false);
    Button* claim = BigButton("Claim", card->transform(), {0.5f, 0.16f}, {0, 0}, {520, 160}, kPlay, "CLAIM",
                              UISprites::GetIcon(UISprites::Icon::Check));
    // The order matters: the onTreasureShown listener takes element 1 as the name block and writes
    // the skin's title there.
    ui.treasureElements = {Rt(cardFrame), Rt(nameBlock), Rt(valueBlock), Rt(claim->gameObject())};
    for (const Ref<RectTransform>& e : ui.treasureElements)
        e->set_localScale(Vector3::zero());
    card->SetActive(false);
    r->Bind(std::move(ui), std::move(options));
    // The prize is given before the screen closes, so the grant does not depend on anything that
    // closing may clear.
    claim->onClick.AddListener(r, [r] {
        r->GiveTreasure();
        r->Close();
    });
    r->onOpening.Add(r, [r] { r->SetBanned(BannedSkinPrizes({{"New Skin", kCharacterCategory}})); });
    // A skin prize's card names the skin's kind and shows the very skin the claim then gives.
    auto chosen = std::make_shared<std::string>();
    r->onTreasureShown.Add(r, [r, chosen](const std::string& name) {
        // Cleared first for every prize, so that a skin name left from an earlier round cannot be
        // granted by a later one.
        chosen->clear();
        if (name != "New Skin") return;
        // The choice is made when the card appears and only its name is kept. Picking again at the
        // claim could give another skin of the same weight than the one shown.
        UIShopItem* item = NextSkin(kCharacterCategory);
        if (!item) return;
        *chosen = item->name;
        const UIRoulette::Widgets& card = r->widgets();
        if (card.treasureElements.size() > 1 && card.treasureElements[1])
            if (auto* title = card.treasureElements[1]->GetComponentInChildren<Text>(true))
                title->text = NewSkinTitle(item);
        if (card.treasureIcon && item->unlockedIcon) card.treasureIcon->sprite = item->unlockedIcon;
    });
    // The amount is asked from the roulette at the moment of the drop, because it is not part of
    // the event. An empty or outdated skin name makes GrantSkin choose another locked skin.
    r->onDrop.Add(r, [r, chosen](const std::string& name) {
        if (name == "Gold Coins") GrantCoins(r->treasureValue(), MoneyType::MainCurrency);
        if (name == "Gems") GrantCoins(r->treasureValue(), MoneyType::SecondoryCurrency);
        if (name == "New Skin") GrantSkin(kCharacterCategory, "roulette", *chosen);
    });
    // Set by hand, so that code looking for the roulette finds it even while its root is still
    // inactive.
    UIRoulette::instance = r;
    return r;
}

// ---- offline earnings -----------------------------------------------------------------------

UIOfflineEarnings* BuildOfflineEarnings(Transform* canvas) {
    auto* s = Screen<UIOfflineEarnings>("UIOfflineEarnings", canvas);
    UIOfflineEarnings::Widgets ui;
    Transform* t = s->transform();
    AddImage(Fill("Dim", t), UISprites::Square(), kModalDim);
    ui.rays = Rays(t, {0.5f, 0.58f}, {0, 0}, 1300, Color(1, 0.95f, 0.6f, 0.14f));
    // The texts, the coin and the buttons are not children of the card. They share its anchor and
    // use pixel offsets instead, so they keep their place on it at any screen height; a change to
    // the anchor has to be made in all of them.
    Panel("Card", t, {0.5f, 0.55f}, {0, 0}, {880, 900}, kPanel);
    Label("Title", t, {0.5f, 0.55f}, {0, 340}, {860, 130}, "WELCOME BACK!", 86, kInk);
    Label("About", t, {0.5f, 0.55f}, {0, 245}, {860, 80}, "Your boat earned while you were away", 38,
          Color(0.35f, 0.4f, 0.5f, 1));
    GameObject* coin = Node("Coin", t, {0.5f, 0.55f}, {-150, 80}, {150, 150});
    Image* coinImage = AddImage(coin, GameIcons::Get(GameIcons::Icon::Coin), kWhite);
    // The component drives the very coin shown beside the amount, so it needs the image that was
    // just created for it.
    auto* fly = coin->AddComponent<UIFlyCoin>();
    fly->image = coinImage;
    ui.flyCoin = fly;
    ui.earningsText = AddText(Node("Earnings", t, {0.5f, 0.55f}, {100, 80}, {300, 140}), "0", 110, kInk,
                              TextAnchor::MiddleLeft);
    UIPerfectButton* video = CtaButton("Video", t, {0.5f, 0.55f}, {0, -120}, {640, 180}, kPlay, "0",
                                       UISprites::GetIcon(UISprites::Icon::Video));
    // The button's own label serves as the display of the amount paid for watching a video, which
    // is why it starts as "0" and is kept as a widget.
    ui.earningsForVideoText = video->buttonText;
    ui.earningsForVideoText->fontSize = 70;
    video->playOnAwake = false;
    ui.videoButton = video;
    video->button->onClick.AddListener(s, [s] { s->Give(true); });
    Button* plain = BigButton("Claim", t, {0.5f, 0.55f}, {0, -330}, {440, 140}, kDone, "CLAIM");
    plain->onClick.AddListener(s, [s] { s->Give(false); });
    s->Bind(std::move(ui));
    // Comes after Bind, so the widgets are in place before the user's events can reach the screen.
    // The user is looked up once, now, so it should exist before the screens are built.
    s->Subscribe(HC::Core::User::instance.get());
    return s;
}

// ---- timers and the free spin ------------------------------------------------------------------

constexpr const char* kFreeSpinTimer = "Free Spin";
// Half an hour, 1800 seconds, between free spins.
constexpr float kFreeSpinSeconds = 30 * 60;

UICounterManager* BuildTimers(Transform* canvas, Transform* startScreen) {
    // Counting goes on whatever screen is up: the manager is not a modal screen, only its rows are
    // on the start screen.
    GameObject* root = Fill("UICounterManager", canvas);
    auto* group = root->AddComponent<CanvasGroup>();
    // The root covers the whole canvas, so it must let taps through to the screens beneath it.
    group->blocksRaycasts = false;
    auto* m = root->AddComponent<UICounterManager>();
    m->canvas = group;
    // Without a start screen the rows go under the manager's own root, so the layout handed to
    // Bind always exists.
    Transform* host = startScreen ? startScreen : root->transform();
    // Over the start screen's wheel button, whose wait they show.
    GameObject* rows = Node("Timer Rows", host, {0, 0.2f}, {190, 430}, {340, 110});
    auto* layout = rows->AddComponent<VerticalLayoutGroup>();
    layout->spacing = 14;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childControlHeight = false;
    layout->childControlWidth = false;
    UICounterManager::Widgets ui;
    ui.timersLayout = rows->transform();
    // The template belongs to the root and not to the layout, and is switched off below, so it
    // takes up no place among the visible rows.
    GameObject* row = Node("Timer", root->transform(), {0.5f, 0.5f}, {0, 0}, {320, 96});
    auto* counter = row->AddComponent<UICounter>();
    UICounter::Widgets parts;
    parts.timerBackground = AddImage(row, UISprites::RoundedRect(32), Color(0, 0, 0, 0.35f), true);
    parts.timerIcon = AddImage(Node("Icon", row->transform(), {0, 0.5f}, {50, 0}, {70, 70}), nullptr, kWhite);
    parts.timerNameText = AddText(Node("Name", row->transform(), {0, 1}, {190, -26}, {220, 40}), "", 30,
                                  kWhite, TextAnchor::MiddleLeft);
    parts.timerTimeText = AddText(Node("Time", row->transform(), {0, 0}, {190, 32}, {220, 50}), "", 44, kGold,
                                  TextAnchor::MiddleLeft);
    counter->Bind(std::move(parts));
    row->SetActive(false);
    ui.timerTemplate = row;
    UICounterManager::CounterData spin;
    // This name is the key for Find and RunTimer, so all uses go through the one constant. A
    // different spelling would leave the button without its wait.
    spin.timerName = kFreeSpinTimer;
    spin.timerIcon = UISprites::GetIcon(UISprites::Icon::Star);
    spin.timerCountType = UICounterManager::CountType::timestamp;
    spin.timeTotal = kFreeSpinSeconds;
    m->Bind(std::move(ui), {spin});
    return m;
}

// The start screen's wheel button: a free spin now and then, the wait shown as a timer row.
void BuildFreeSpinButton(Transform* startScreen, UICounterManager* timers) {
    Button* open = BigButton("Lucky Wheel", startScreen, {0, 0.2f}, {150, 250}, {220, 200}, kPurple, "",
                             UISprites::GetIcon(UISprites::Icon::Star));
    AddText(Node("Caption", open->transform(), {0.5f, 0}, {0, -40}, {300, 60}), "FREE SPIN", 40, kWhite);
    // A checked reference instead of a bare pointer, since the timer can complete after the button
    // has been destroyed; refresh then does nothing.
    Ref<Button> button(open);
    auto refresh = [button, timers] {
        if (!button || !timers) return;
        const UICounterManager::CounterData* d = timers->Find(kFreeSpinTimer);
        // The button can be pressed when the timer is not running, and also when no such timer
        // exists, so a missing entry gives free spins rather than a dead button.
        button->interactable = !d || !d->timerActivated;
    };
    // Written into the manager's own entry, which exists only after BuildTimers has bound it. This
    // brings the button back when the wait ends.
    if (UICounterManager::CounterData* d = timers->Find(kFreeSpinTimer)) d->onTimerComplete = refresh;
    open->onClick.AddListener(timers, [timers, refresh] {
        UIFortuneWheel* wheel = UIFortuneWheel::instance.get();
        // A press while the wheel is missing or already open is ignored before the timer is
        // touched, so it does not use up the free spin.
        if (!wheel || wheel->isOpen()) return;
        wheel->OpenWheelNotInstant();
        // The wait starts when the wheel opens, not when a prize is won, so leaving without
        // spinning still costs the free spin. The refresh that follows disables the button at
        // once.
        timers->RunTimer(kFreeSpinTimer);
        refresh();
    });
    // The saved wait comes back when the session starts.
    if (HC::Core::User* user = HC::Core::User::instance.get())
        user->onGameInit.Add(timers, [timers, refresh] {
            timers->InitializeTimer();
            refresh();
        });
}

// The start screen's buttons say when there is something to take behind them.
void AddStartBadges(Transform* startScreen, UICounterManager* timers) {
    auto* badges = startScreen->gameObject()->AddComponent<UIButtonBadges>();
    // Creates a hidden red mark on the button's upper right corner and returns it, to be paired
    // with a test that says when it should show.
    auto badgeOn = [](Transform* button) {
        GameObject* badge = Node("Badge", button, {1, 1}, {-20, -20}, {64, 64});
        AddImage(badge, UISprites::Circle(), kRed);
        AddText(Fill("Mark", badge->transform()), "!", 46, kWhite);
        badge->SetActive(false);
        return Rt(badge);
    };
    // Buttons are found by object name, so they have to be built earlier and keep the names
    // "Upgrades" and "Lucky Wheel". The badges go under the buttons and not under the start
    // screen, so the child count stays the same during the loop.
    for (int i = 0; i < startScreen->childCount(); ++i) {
        Transform* child = startScreen->GetChild(i);
        if (child->gameObject()->name == "Upgrades")
            badges->Add(badgeOn(child), [] {
                // Without a wallet the player counts as having no coins, so only an upgrade priced
                // at zero or less could light the badge.
                const int coins = UserData::instance ? UserData::instance->moneys : 0;
                for (const Upgrade& shipped : Upgrade::All()) {
                    // The shared table is read-only here, so the saved level is loaded into a
                    // copy. The price then belongs to the player's next level and not to the one
                    // the table ships with.
                    Upgrade u = shipped;
                    u.LoadLevel();
                    if (!u.IsMax() && u.NextPrice() <= static_cast<float>(coins)) return true;
                }
                return false;
            });
        if (child->gameObject()->name == "Lucky Wheel")
            badges->Add(badgeOn(child), [timers] {
                const UICounterManager::CounterData* d = timers ? timers->Find(kFreeSpinTimer) : nullptr;
                // The same rule as the button's own refresh, so the badge shows exactly when the
                // free spin can be taken. Keep the two alike.
                return !d || !d->timerActivated;
            });
    }
}

}  // namespace

// Works without a manager or a start screen: the first only skips the registration, the second
// leaves out the start buttons and their badges.
void BuildRewardScreens(UIManager* manager, Transform* canvas, Transform* startScreen) {
    UpgradesUI* upgrades = BuildUpgrades(canvas);
    // The results of these two are not kept or registered as modules. The wheel and the roulette
    // are reached through their static instance instead.
    BuildWheel(canvas);
    BuildRoulette(canvas);
    UICounterManager* timers = BuildTimers(canvas, startScreen);
    UIOfflineEarnings* offline = BuildOfflineEarnings(canvas);
    if (manager) {
        manager->modules.emplace_back(upgrades);
        manager->modules.emplace_back(timers);
        manager->modules.emplace_back(offline);
    }
    if (!startScreen) return;
    BuildFreeSpinButton(startScreen, timers);
    // Mirrors the wheel button: the same height and size, 150 from the right edge instead of the
    // left.
    Button* open = BigButton("Upgrades", startScreen, {1, 0.2f}, {-150, 250}, {220, 200}, kWarm, "",
                             UISprites::GetIcon(UISprites::Icon::Star));
    AddText(Node("Caption", open->transform(), {0.5f, 0}, {0, -40}, {300, 60}), "UPGRADES", 40, kWhite);
    open->onClick.AddListener(upgrades, [upgrades] { upgrades->Show(); });
    // Comes last, since it searches the start screen for both buttons by name and would miss one
    // added later.
    AddStartBadges(startScreen, timers);
}

// Turns the category's plural into a title: "Boats" loses its last letter and becomes "NEW BOAT".
// A name of a single letter is not shortened. A missing shop, an invalid category or an empty name
// gives the general "NEW SKIN".
std::string NewSkinTitle(int category) {
    UIShop* shop = UIManager::GetModule<UIShop>();
    if (!shop || !shop->State().ValidCategory(category)) return "NEW SKIN";
    std::string kind = shop->State().categories()[static_cast<size_t>(category)].categoryName;
    if (kind.size() > 1 && (kind.back() == 's' || kind.back() == 'S')) kind.pop_back();
    if (kind.empty()) return "NEW SKIN";
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for letters outside ASCII.
    for (char& c : kind)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "NEW " + kind;
}

// Without a shop or an item it passes -1, which is no position in the category list, and so ends
// at the general title.
std::string NewSkinTitle(const UIShopItem* item) {
    UIShop* shop = UIManager::GetModule<UIShop>();
    return NewSkinTitle(shop && item ? shop->State().GetItemCategoryIndex(item) : -1);
}
