/*
 * Lays out the shop's screen in code and connects it to the shop's logic and the player's boat.
 * Build makes the widgets, collects them in one UIShop::Widgets record, hands that over with Bind
 * and only then has the shop load its categories. The helpers before it build the pieces: a slot,
 * a page, a tab, and the small 3D stage whose camera draws into the preview's texture. One shared
 * record holds the player's boat and the skins on it: DressPlayer starts it afresh for a boat, the
 * selection listener set up in Build updates it, and WornSkins reads it.
 */
#include "game/ui/ShopScreen.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Statics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/builders/SkinModels.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/ui/GameIcons.hpp"
#include "game/ui/ShopCatalogue.hpp"
#include "game/ui/SkinIcons.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;
using namespace engine::ui;
using namespace uikit;

namespace {

const Color kSlotBack = Color(1, 1, 1, 0.95f);
const Color kBadgeVideo = Color(0.95f, 0.31f, 0.29f, 1);
const Color kBadgeLevel = Color(0.23f, 0.48f, 1.0f, 1);
// The strip shows one page at a time: three columns 300 apart make the 900, two rows 310 apart
// make the 620. BuildPage places its slots by the same steps, so change them together.
constexpr float kStripWidth = 900;
constexpr float kStripHeight = 620;
// Used twice in Build, for the pages the pager is asked for and for the length of the strip; the
// two have to agree.
constexpr int kMostPages = 3;
constexpr int kPreviewPixels = 512;

// BigButton puts its shadow beside the button under the same parent, named after it, so the shadow
// is found by name there and destroyed. The caller gets a button that can be moved or hidden
// without leaving a shadow behind.
Button* FlatButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                   Color color, const std::string& caption, std::shared_ptr<Sprite> icon = nullptr) {
    Button* b = BigButton(name, parent, anchor, pos, size, color, caption, std::move(icon));
    if (Transform* shadow = parent->Find(name + " Shadow"))
        GameObject::DestroyImmediate(shadow->gameObject());
    return b;
}

// A page arrow: the arrow picture is the whole button, so fading it fades the arrow.
Button* Arrow(const std::string& name, Transform* parent, Vector2 pos, UISprites::Icon icon) {
    GameObject* go = Node(name, parent, {0.5f, 0.5f}, pos, {80, 120});
    Image* image = AddImage(go, UISprites::GetIcon(icon), kInk);
    image->preserveAspect = true;
    Button* b = go->AddComponent<Button>();
    b->targetGraphic = image;
    return b;
}

// Makes a hidden pill with an optional icon and gives its label back through `text`, so the caller
// can fill in the caption later. It takes no touches, because it lies over a slot that must stay
// clickable.
CanvasGroup* Badge(const std::string& name, Transform* parent, Vector2 pos, Color color,
                   std::shared_ptr<Sprite> icon, Text** text) {
    GameObject* go = Node(name, parent, {0.5f, 0.5f}, pos, {150, 58});
    AddImage(go, UISprites::RoundedRect(28), color, true)->raycastTarget = false;
    auto* group = go->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    GameObject* label = Fill("Text", go->transform());
    if (icon) {
        GameObject* i = Node("Icon", go->transform(), {0, 0.5f}, {30, 0}, {40, 40});
        AddImage(i, std::move(icon), kWhite)->raycastTarget = false;
        // The label fills the whole pill; with an icon its left edge moves in by 44 to leave room
        // for the picture.
        Rt(label)->set_offsetMin({44, 0});
    }
    *text = AddText(label, "", 36, kWhite);
    go->SetActive(false);
    return group;
}

// The children are created from back to front, since later siblings draw over earlier ones: halo,
// selection frame, back, icon, lock, name, badges. Reordering these lines changes what covers
// what.
UIShopSlot* BuildSlot(Transform* page, Vector2 pos) {
    GameObject* go = Node("Slot", page, {0.5f, 0.5f}, pos, {280, 280});
    // Clear, but it takes the touches for the whole slot.
    AddImage(go, UISprites::Square(), Color(1, 1, 1, 0));
    auto* slot = go->AddComponent<UIShopSlot>();
    Transform* t = go->transform();
    // The glow of the pick and of the selection: a soft halo behind the slot, so it never hides the icon.
    GameObject* glow = Node("Highlight", t, {0.5f, 0.5f}, {0, 0}, {350, 350});
    slot->highlight = AddImage(glow, UISprites::SoftShadow(), Color(1, 1, 1, 0), true);
    slot->highlight->raycastTarget = false;
    // At 300 against the slot's 280, the frame shows as a border of 10 on each side once the back
    // is drawn over it.
    GameObject* frame = Node("Selected", t, {0.5f, 0.5f}, {0, 0}, {300, 300});
    slot->selectedBack = AddImage(frame, UISprites::RoundedRect(44), kPlay, true);
    slot->selectedBack->raycastTarget = false;
    frame->SetActive(false);
    slot->background = AddImage(Fill("Back", t), UISprites::RoundedRect(40), kSlotBack, true);
    slot->background->raycastTarget = false;
    slot->icon = AddImage(Node("Icon", t, {0.5f, 0.5f}, {0, 18}, {230, 230}), nullptr, kWhite);
    slot->icon->raycastTarget = false;
    slot->icon->preserveAspect = true;
    slot->lockedImage = AddImage(Node("Lock", t, {0.5f, 0.5f}, {92, 92}, {76, 76}),
                                 UISprites::GetIcon(UISprites::Icon::Lock), kInk);
    slot->lockedImage->raycastTarget = false;
    slot->itemNameText = AddText(Node("Name", t, {0.5f, 0.5f}, {0, -112}, {270, 46}), "", 30, kInk);
    Text* videos = nullptr;
    // Both badges sit at the same spot, so they are meant to show one at a time. An item that
    // turns from a level item into a video item loses the one flag as it gains the other.
    slot->videoFlagGroup =
        Badge("Videos", t, {-58, 102}, kBadgeVideo, UISprites::GetIcon(UISprites::Icon::Video), &videos);
    slot->videosText = videos;
    Text* level = nullptr;
    slot->levelRequiredGroup = Badge("Level", t, {-58, 102}, kBadgeLevel, nullptr, &level);
    slot->levelRequiredText = level;
    return slot;
}

// A page of 3 x 2 slots (or more rows when a page holds more items).
UIShopPage* BuildPage(Transform* strip, int slots) {
    GameObject* go = Node("Page", strip, {0, 0.5f}, {0, 0}, {kStripWidth, kStripHeight});
    // With the pivot on the left edge, a page's position is where it begins, so pages can be set
    // along the strip by adding widths and gaps.
    Rt(go)->set_pivot({0, 0.5f});
    auto* page = go->AddComponent<UIShopPage>();
    // Rounds up to whole rows of three, with two rows at least: 4 items give 6 slots, and 7 items
    // give (7 + 2) / 3 * 3 = 9. A page can therefore have more slots than items.
    const int count = std::max(6, (slots + 2) / 3 * 3);
    for (int i = 0; i < count; ++i) {
        const int col = i % 3, row = i / 3;
        // Columns land at x = -300, 0 and 300, and the first two rows at y = 155 and -155, filled
        // left to right and then down.
        UIShopSlot* slot = BuildSlot(go->transform(), {-300.0f + 300.0f * static_cast<float>(col),
                                                       155.0f - 310.0f * static_cast<float>(row)});
        page->slots.push_back(slot);
    }
    return page;
}

UIShopTab* BuildTab(Transform* holder) {
    // Counted before the new node joins the holder, so the first tab gets index 0. Three tabs land
    // at x = -320, 0 and 320. The holder must contain nothing but tabs for this to hold.
    const int index = holder->childCount();
    GameObject* go =
        Node("Tab", holder, {0.5f, 0.5f}, {-320.0f + 320.0f * static_cast<float>(index), 0}, {300, 110});
    auto* tab = go->AddComponent<UIShopTab>();
    // A tab is two buttons on top of each other. The plain one is what the tab listens to; the
    // larger, warm one marks the current tab and is handed over as an object to switch on and off.
    Button* off = FlatButton("Plain", go->transform(), {0.5f, 0.5f}, {0, 0}, {290, 100}, kMuted, "");
    Button* on = FlatButton("Current", go->transform(), {0.5f, 0.5f}, {0, 6}, {300, 112}, kWarm, "");
    tab->button = off;
    tab->activeTab = on->gameObject();
    // Both looks carry their own title, so a tab's name has to be written to both. The lookup
    // includes inactive children.
    tab->tabTitles = {off->GetComponentInChildren<Text>(true), on->GetComponentInChildren<Text>(true)};
    for (auto& title : tab->tabTitles)
        if (title) title->fontSize = 44;
    return tab;
}

// Rays turning behind the preview: thin bars crossing at the centre.
RectTransform* BuildRays(Transform* parent, Vector2 pos) {
    GameObject* rays = Node("Rays", parent, {0.5f, 1}, pos, {860, 860});
    for (int i = 0; i < 8; ++i) {
        GameObject* bar = Node("Ray", rays->transform(), {0.5f, 0.5f}, {0, 0}, {90, 860});
        // A bar runs through the centre and so makes two rays. Eight bars at steps of 22.5 degrees
        // cover 180 degrees, which gives sixteen evenly spaced rays.
        bar->transform()->set_localEulerAngles({0, 0, 22.5f * static_cast<float>(i)});
        AddImage(bar, UISprites::Square(), Color(1, 1, 1, 0.16f))->raycastTarget = false;
    }
    return Rt(rays);
}

// The preview's corner of the world: a holder the shop puts the selected model in, and the camera
// that draws it into the texture the screen shows.
void BuildPreviewStage(UIShop::Widgets& w, RawImage* screen) {
    // The camera draws into this texture and the RawImage shows the same one; that is how a 3D
    // model gets onto the flat canvas. The stage itself stands in the world, outside the canvas.
    auto target = RenderTexture::Create(kPreviewPixels, kPreviewPixels, 24);
    target->name = "Shop Preview";
    GameObject* stage = GameObject::Create("Shop Preview Stage");
    GameObject* holder = GameObject::Create("Preview Holder", stage->transform());
    const float p = UIShopItem::kPreviewPosition;
    holder->transform()->set_position(Vector3(p, p, p));
    Camera* camera = SkinIcons::StageCamera(stage->transform(), target);
    // Starts switched off, so that building the shop does not by itself have the stage drawn each
    // frame.
    camera->set_enabled(false);
    w.previewHolder = holder->transform();
    w.previewCamera = camera;
    w.previewModelScale = 1;
    w.previewLayer = SkinIcons::kStageLayer;
    screen->texture = target;
}

// names[c] is the skin last put on from category c, or an empty string where that category has
// dressed nothing. The names describe `boat` and mean nothing without it.
struct Worn {
    Ref<Boat> boat;
    std::vector<std::string> names;
};

// Created on first use and shared by the functions below; the reset registered at the end replaces
// its contents.
Worn& PlayerWorn() {
    static Worn worn;
    return worn;
}

// Puts one category's skin on the boat and notes its name. A null boat or skin, a negative
// category or a skin without a look in the catalogue changes neither boat nor record, so the
// record keeps matching what was put on.
void DressWith(Boat* boat, const HC::Core::ISkin* skin, int category) {
    if (!boat || !skin || category < 0) return;
    const SkinLook* look = ShopCatalogue::Shipped().Look(skin->GetName());
    if (!look) return;
    SkinModels::Dress(boat, *look);
    Worn& worn = PlayerWorn();
    // The list grows to reach the category: with no names yet and category 2 it becomes three
    // long, and entries 0 and 1 stay empty.
    if (worn.names.size() <= static_cast<size_t>(category))
        worn.names.resize(static_cast<size_t>(category) + 1);
    worn.names[static_cast<size_t>(category)] = skin->GetName();
}

}  // namespace

namespace ShopScreen {

UIShop* Build(Transform* canvas, HC::Core::UIStart* start) {
    const ShopCatalogue& catalogue = ShopCatalogue::Shipped();
    auto* shop = Screen<UIShop>("UIShop", canvas);
    Transform* t = shop->transform();
    shop->SetWallet(UserData::instance.get());
    shop->SetCatalogue(catalogue.categories, catalogue.shareCategoriesSelectedItem);
    UIShop::Widgets w;

    AddImage(Fill("Background", t),
             UISprites::Gradient(Color(0.25f, 0.71f, 0.95f, 1), Color(0.9f, 0.97f, 1, 1)), kWhite);
    // Below the bars' band, where the balance shows while shopping.
    Label("Title", t, {0.5f, 1}, {0, -225}, {600, 120}, "SKINS", 96, kWhite);
    Button* exit = BigButton("Exit", t, {0, 1}, {90, kBarsY}, {110, 110}, kInk, "",
                             UISprites::GetIcon(UISprites::Icon::Close));
    exit->onClick.AddListener(shop, [shop] { shop->ExitShop(); });
    w.exitButton = exit;
    // A confirm key leaves too, rather than pressing PLAY on the start screen under it.
    shop->callToAction = exit;

    GameObject* tabs = Node("Tabs", t, {0.5f, 1}, {0, -360}, {960, 120});
    w.shopTabHolder = tabs->transform();
    // The "prefabs" given to the shop are functions, not objects: BuildTab here and BuildPage
    // below are called by the shop when it needs another tab or page.
    w.shopTabPrefab = BuildTab;

    // The preview, in front of its turning rays.
    w.rays = BuildRays(t, {0, -660});
    GameObject* previewGo = Node("Preview", t, {0.5f, 1}, {0, -660}, {560, 560});
    auto* preview = previewGo->AddComponent<RawImage>();
    preview->raycastTarget = false;
    BuildPreviewStage(w, preview);

    // The strip of pages, with its dots; the pager snaps it after a drag.
    std::vector<Transform*> pageRoots;
    UIScrollSwipe* pager =
        Pager("Pages", t, {0.5f, 0.5f}, {0, -230}, {kStripWidth, kStripHeight}, kMostPages, &pageRoots);
    // The pager comes with pages of its own, but the shop fills the strip through BuildPage. Those
    // roots go at once, so they are not in the strip beside the shop's pages; the strip, the
    // scroll and the dots are kept.
    for (Transform* root : pageRoots)
        GameObject::DestroyImmediate(root->gameObject());
    RectTransform* strip = pager->pagesRect.get();
    // Each page takes its width plus one gap, so the strip is longer than the 900 the player sees
    // at a time.
    strip->set_sizeDelta({(kStripWidth + UIShop::kPageGap) * kMostPages, kStripHeight});
    w.pager = pager;
    w.scroll = pager->scroll;
    w.pagesRect = strip;
    w.pagePrefab = BuildPage;
    for (const UIScrollSwipe::ScrollPage& page : pager->pages)
        w.toggles.push_back(page.toggle);

    // At 497 from the centre, an arrow 80 wide begins at 457, just outside the strip's edge at
    // 450.
    Button* left = Arrow("Previous Page", t, {-497, -230}, UISprites::Icon::ArrowLeft);
    left->onClick.AddListener(shop, [shop] { shop->PreviousPage(); });
    Button* right = Arrow("Next Page", t, {497, -230}, UISprites::Icon::ArrowRight);
    right->onClick.AddListener(shop, [shop] { shop->NextPage(); });
    w.leftPageArrow = left;
    w.rightPageArrow = right;

    // The buy buttons, and the message of the pages that sell nothing.
    w.lockedText = Label("Locked Text", t, {0.5f, 0}, {0, 200}, {960, 200},
                         "Watch the videos or reach\nthe level to unlock these!", 52, kInk);
    GameObject* group = Node("Buttons", t, {0.5f, 0}, {0, 200}, {1000, 200});
    w.buttonGroup = group->AddComponent<CanvasGroup>();
    UIPerfectButton* buy = FlatCtaButton("Buy", group->transform(), {0.5f, 0.5f}, {-240, 0}, {450, 170},
                                         kPlay, "100", GameIcons::Get(GameIcons::Icon::Coin));
    buy->button->onClick.AddListener(shop, [shop] { shop->Buy(); });
    // Passed as a question instead of a value, so the answer follows the page and the balance at
    // the moment it is asked.
    NotEnoughCoins(buy->button.get(), [shop] { return shop->IsShortOfCoins(); });
    w.buyButton = buy;
    w.priceText = buy->buttonText;
    UIPerfectButton* videoSkin =
        FlatCtaButton("Video Skin", group->transform(), {0.5f, 0.5f}, {240, 0}, {450, 170}, kDone, "FREE",
                      UISprites::GetIcon(UISprites::Icon::Video));
    videoSkin->button->onClick.AddListener(shop, [shop] { shop->GetSkinForADVideo(); });
    w.videoSkinButton = videoSkin;
    // Stands exactly where the free skin button does, so the two must not show together. The
    // caption is made from the amount the rules pay, which keeps the promise and the payment
    // equal.
    UIPerfectButton* videoCoins = FlatCtaButton(
        "Video Coins", group->transform(), {0.5f, 0.5f}, {240, 0}, {450, 170}, kDone,
        "+" + std::to_string(ShopPurchaseRules::kVideoCoins), UISprites::GetIcon(UISprites::Icon::Video));
    videoCoins->button->onClick.AddListener(shop, [shop] { shop->GetMoneysForADVideo(); });
    w.watchADButton = videoCoins;
    for (UIPerfectButton* b : {buy, videoSkin, videoCoins}) {
        if (b->buttonText) b->buttonText->fontSize = 62;
        // The shop says which of them calls for attention (UpdateButtons), not their first showing.
        b->playOnAwake = false;
    }
    // Lies where the group of buy buttons lies and outside that group, so it starts hidden and has
    // its own CanvasGroup.
    UIPerfectButton* custom = FlatCtaButton("Watch Item Video", t, {0.5f, 0}, {0, 200}, {560, 170}, kWarm,
                                            "WATCH", UISprites::GetIcon(UISprites::Icon::Video));
    custom->gameObject()->AddComponent<CanvasGroup>();
    custom->playOnAwake = false;
    custom->gameObject()->SetActive(false);
    w.customEventButton = custom->button;

    // The burst on a bought slot.
    GameObject* burst = Node("Buy Burst", t, {0.5f, 0.5f}, {0, 0}, {360, 360});
    AddImage(burst, UISprites::GetIcon(UISprites::Icon::Star), kGold)->raycastTarget = false;
    // The burst plays over a slot and must not swallow touches meant for what lies under it.
    burst->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    burst->SetActive(false);
    w.selectEffect = Rt(burst);

    // The way in: a button on the start screen, with a marker while a page is worth buying from.
    if (start) {
        // Under the settings gear, clear of the title, the steering hints and the play button.
        Button* open = BigButton("Shop", start->transform(), {0, 1}, {160, -290}, {250, 110}, kWarm, "SKINS");
        open->onClick.AddListener(shop, [shop] { shop->Show(); });
        GameObject* marker = Node("Shop Marker", open->transform(), {1, 1}, {-10, -10}, {64, 64});
        AddImage(marker, UISprites::Circle(), kDanger)->raycastTarget = false;
        AddText(Fill("Mark", marker->transform()), "!", 44, kWhite);
        marker->SetActive(false);
        // Without a start screen there is neither button nor marker, and this field keeps its
        // default.
        w.shopButtonMarker = Rt(marker);
    }

    // The record is moved away here, so each widget has to be in it before this call and none can
    // be added through `w` afterwards.
    shop->Bind(std::move(w));

    // The player's boat follows every change of selection.
    shop->onItemSelected.Add(shop, [](HC::Core::ISkin* skin, int category) {
        // Reads the boat from the record on each change instead of capturing one, so a selection
        // dresses the boat of the latest DressPlayer call. Before there is one, DressWith does
        // nothing.
        DressWith(PlayerWorn().boat.get(), skin, category);
    });
    // The shop saves when a selection changes or a video is counted; an unlock that selects nothing
    // (a prize kept for later) would otherwise be lost if the game closed before the next of those.
    if (HC::Core::User* session = HC::Core::User::instance.get())
        session->onApplicationSaved.Add(shop, [shop] { shop->SaveData(); });
    HC::Core::StageManager* stages = HC::Core::StageManager::instance.get();
    // The level decides which locked level items are offered for a video instead; with no stage
    // manager the shop loads as for level 1.
    shop->PreloadAllCategories(stages ? stages->currentStageID : 1);
    // Runs after loading, because the names come from the items the slots then hold. It reads
    // slot->item unchecked and so relies on GetAllSlots(false) giving slots that have one.
    for (UIShopSlot* slot : shop->GetAllSlots(false))
        if (slot->itemNameText) slot->itemNameText->text = slot->item->name;
    return shop;
}

// The record is emptied before anything is put on, so names from an earlier boat cannot remain
// when the shop is missing or a category has no selection. Calling it with null forgets the boat.
void DressPlayer(Boat* boat) {
    Worn& worn = PlayerWorn();
    worn.boat = boat;
    worn.names.clear();
    UIShop* shop = UIManager::GetModule<UIShop>();
    if (!shop || !boat) return;
    for (size_t c = 0; c < shop->State().categories().size(); ++c)
        DressWith(boat, shop->State().SelectedItem(static_cast<int>(c)), static_cast<int>(c));
}

// Gives a copy, with an empty string for a category that dressed nothing before a later one that
// did. Once the boat is gone the names count for nothing and the list is empty.
std::vector<std::string> WornSkins() {
    return PlayerWorn().boat ? PlayerWorn().names : std::vector<std::string>{};
}

}  // namespace ShopScreen

namespace {
// The constant exists for its initialiser, which gives Statics a reset that clears the boat and
// the names together.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("ShopScreen", engine::Statics::Order::Game, [] { PlayerWorn() = Worn(); });
}  // namespace
