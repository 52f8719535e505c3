/*
 * Lays out five modal or overlay screens in code: tutorial hints, settings, rating, revive and the
 * link dialog. A builder creates the screen component, adds its nodes from back to front, connects
 * the buttons to the screen's own methods and at the end hands the widgets over through Bind, or
 * Register for the link dialog. The settings panel is the one that grows: AddRowTo appends rows to
 * its "Rows" node, and AddSettingsTabs then splits those rows into two pages and sets the final
 * height. Tabs must therefore come after the last row.
 */
#include "game/ui/OfferScreens.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/ui/UILinkDialog.hpp"
#include "game/ui/UIToggles.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;
using namespace engine::ui;
using namespace uikit;

namespace {

// Modal cards are opaque: the screen under them must not show through.
const Color kCard = Color(0.97f, 0.98f, 1.0f, 1);

// Settings panel rows.
constexpr float kCardWidth = 820;
// The panel's height is header, rows and footer together: three rows give 190 + 3 * 150 + 210 =
// 850.
constexpr float kHeaderHeight = 190;
constexpr float kRowHeight = 150;
constexpr float kFooterHeight = 210;

// Keeps a switch's knob at the side its toggle says, however the value was set.
class SwitchKnob : public Behaviour {
public:
    // Held as Refs, so the update stops quietly if either object is destroyed first.
    Ref<Toggle> toggle;
    Ref<RectTransform> knob;
    // How far the knob's centre moves from the middle of the track, to the right for on and to the
    // left for off.
    float travel = 0;
    // Reads the toggle in each late update instead of listening for changes, so a value set
    // without any notice still moves the knob.
    void LateUpdate() override {
        Toggle* t = toggle.get();
        RectTransform* k = knob.get();
        if (!t || !k) return;
        k->set_anchoredPosition({t->isOn() ? travel : -travel, 0});
    }
};

// A rounded switch: grey track, a green fill shown while on, a white knob that slides.
Toggle* Switch(Transform* parent, Vector2 anchor, Vector2 pos) {
    const Vector2 size{170, 84};
    GameObject* track = Node("Switch", parent, anchor, pos, size);
    Image* back = AddImage(track, UISprites::RoundedRect(48), kMuted, true);
    Image* on = AddImage(Fill("On", track->transform()), UISprites::RoundedRect(48), kPlay, true);
    // The fill and the knob let touches through, so a press anywhere on the switch lands on the
    // track that carries the toggle.
    on->raycastTarget = false;
    GameObject* knob = Node("Knob", track->transform(), {0.5f, 0.5f}, {43, 0}, {70, 70});
    AddImage(knob, UISprites::Circle(), kWhite)->raycastTarget = false;
    // Wakes once its fill is known, so an off switch starts grey.
    track->SetActive(false);
    Toggle* t = track->AddComponent<Toggle>();
    t->targetGraphic = back;
    t->graphic = on;
    auto* mover = track->AddComponent<SwitchKnob>();
    mover->toggle = t;
    mover->knob = Rt(knob);
    // Half of 170 - 84, which puts the knob's centre on the centre of the track's rounded end. The
    // 70 wide knob then reaches 43 + 35 = 78 of 85, leaving the same margin of 7 at the side as
    // above and below.
    mover->travel = 43;
    track->SetActive(true);
    return t;
}

// The pointing hand, drawn from rounded shapes: palm, a raised index finger, a thumb and the curled
// fingers, white with an ink outline.
GameObject* Hand(Transform* parent, Vector2 anchor, Vector2 pos) {
    GameObject* hand = Node("Hand", parent, anchor, pos, {200, 260});
    struct Part {
        const char* name;
        Vector2 pos, size;
        float angle;
        int radius;
    } parts[] = {
        {"Index", {-22, 62}, {52, 150}, 0, 32},  {"Palm", {8, -38}, {128, 128}, 0, 48},
        {"Middle", {28, 10}, {46, 86}, 0, 32},   {"Ring", {62, 2}, {42, 76}, 0, 32},
        {"Thumb", {-62, -28}, {44, 96}, 38, 32},
    };
    // Outline first (all parts a little bigger, in ink), then the white fill on top.
    for (int pass = 0; pass < 2; ++pass)
        for (const Part& p : parts) {
            // Growing by 14 leaves a rim of 7 on each side: the 52 x 150 index finger gets a 66 x
            // 164 outline. With one pass per part instead of two over the whole hand, the outline
            // of a later part would cut across the fill of an earlier one.
            const Vector2 grow = pass == 0 ? Vector2(14, 14) : Vector2(0, 0);
            GameObject* go = Node(std::string(p.name) + (pass == 0 ? " Outline" : ""), hand->transform(),
                                  {0.5f, 0.5f}, p.pos, p.size + grow);
            // Outline and fill take the same angle, or the rim would come out uneven on the tilted
            // thumb.
            go->transform()->set_localEulerAngles({0, 0, p.angle});
            AddImage(go, UISprites::RoundedRect(p.radius), pass == 0 ? kInk : kWhite, true)->raycastTarget =
                false;
        }
    return hand;
}

}  // namespace

HC::Core::UITutorial* BuildTutorial(Transform* canvas) {
    auto* s = Screen<HC::Core::UITutorial>("UITutorial", canvas);
    HC::Core::UITutorial::Widgets ui;
    // The hints lie over the running game, so the screen lets touches through to what is under it.
    s->canvas->blocksRaycasts = false;
    Transform* t = s->transform();
    // The swipe hint: a caption, a path the finger follows and the hand, swinging over the lower half.
    GameObject* swipe = Node("Swipe Hint", t, {0.5f, 0.36f}, {0, 0}, {900, 420});
    swipe->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    GameObject* path = Node("Path", swipe->transform(), {0.5f, 0.5f}, {0, 40}, {380, 22});
    AddImage(path, UISprites::RoundedRect(16), Color(1, 1, 1, 0.55f), true)->raycastTarget = false;
    // The path is 380 wide and ends at 190 from the middle. An arrow 80 wide at 235 begins at 195,
    // just clear of it.
    for (float x : {-235.0f, 235.0f}) {
        GameObject* arrow =
            Node(x < 0 ? "Left" : "Right", swipe->transform(), {0.5f, 0.5f}, {x, 40}, {80, 80});
        AddImage(arrow, UISprites::GetIcon(x < 0 ? UISprites::Icon::ArrowLeft : UISprites::Icon::ArrowRight),
                 kWhite)
            ->raycastTarget = false;
    }
    ui.tutorTextSwipe = Label("Caption", swipe->transform(), {0.5f, 0.5f}, {0, 190}, {900, 90},
                              "HOLD & DRAG TO STEER", 60, kWhite);
    // The hand starts at the left end and sways 300 to the right and back.
    GameObject* hand = Hand(swipe->transform(), {0.5f, 0.5f}, {-150, -60});
    ui.cursorSwipe = Rt(hand);
    // The framework's other hints exist for completeness but stay hidden in this game.
    GameObject* click = Node("Click Hint", t, {0.5f, 0.3f}, {0, 0}, {300, 300});
    // The group is built and bound although it is switched off below, so the widget is still there
    // for code that reaches for it.
    ui.clickGroup = click->AddComponent<CanvasGroup>();
    GameObject* waves = Node("Waves", click->transform(), {0.5f, 0.5f}, {0, 60}, {160, 160});
    AddImage(waves, UISprites::Ring(), kWhite)->raycastTarget = false;
    ui.clickWaves = waves->AddComponent<CanvasGroup>();
    ui.cursorClick = Rt(Hand(click->transform(), {0.5f, 0.5f}, {20, -40}));
    click->SetActive(false);
    GameObject* infinity = Node("Infinity Hint", t, {0.5f, 0.3f}, {0, 0}, {400, 300});
    ui.infinityGroup = infinity->AddComponent<CanvasGroup>();
    ui.infinityCursor = Rt(Hand(infinity->transform(), {0.5f, 0.5f}, {52.2f, -56.5f}));
    infinity->SetActive(false);
    // Called once the widgets are filled in, as ui is moved away here.
    s->Bind(std::move(ui), {});
    return s;
}

namespace {

// The next row under the panel's "Rows"; the panel grows to fit.
Toggle* AddRowTo(RectTransform* panel, const std::string& caption, std::shared_ptr<Sprite> icon) {
    // The node is found by name, so it has to keep the name "Rows" that BuildSettings gives it. A
    // null panel or a missing node yields a null toggle, which callers must expect.
    Transform* rows = panel ? panel->Find("Rows") : nullptr;
    if (!rows) return nullptr;
    // The rows already present give the new one its place. Row 0 is centred at -75, row 1 at -225
    // and row 2 at -375; being 130 high, they leave gaps of 20.
    const int index = rows->childCount();
    GameObject* row =
        Node(caption, rows, {0.5f, 1}, {0, -kRowHeight * (index + 0.5f)}, {kCardWidth - 80, kRowHeight - 20});
    AddImage(row, UISprites::RoundedRect(32), Color(0.23f, 0.48f, 1.0f, 0.08f), true)->raycastTarget = false;
    GameObject* badge = Node("Icon", row->transform(), {0, 0.5f}, {70, 0}, {96, 96});
    AddImage(badge, UISprites::Circle(), kDone)->raycastTarget = false;
    if (icon)
        AddImage(Node("Glyph", badge->transform(), {0.5f, 0.5f}, {0, 0}, {60, 60}), std::move(icon), kWhite)
            ->raycastTarget = false;
    // Between the icon and the switch; a long caption shrinks to stay on one line there.
    GameObject* label = Node("Caption", row->transform(), {0, 0.5f}, {332, 0}, {385, 70});
    // The caption runs from about 140 to 525 in a row 740 wide. The switch, centred 110 from the
    // right edge, begins at 545, so a caption held to its box can't run under it.
    Text* text = AddText(label, caption, 54, kInk, TextAnchor::MiddleLeft);
    text->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    text->verticalOverflow = Text::VerticalWrapMode::Truncate;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 28;
    text->resizeTextMaxSize = 54;
    Toggle* toggle = Switch(row->transform(), {1, 0.5f}, {-110, 0});
    // Sized for a single column of rows. AddSettingsTabs replaces this height, so a row added
    // after the tabs would bring back the wrong layout.
    panel->set_sizeDelta({kCardWidth, kHeaderHeight + kRowHeight * (index + 1) + kFooterHeight});
    return toggle;
}

}  // namespace

// Takes the panel from the bound widgets, so it works only after Bind; BuildSettings calls
// AddRowTo directly for its first rows. The toggle returned is not yet tied to a stored value.
Toggle* AddSettingsRow(UISettings* settings, const std::string& caption, std::shared_ptr<Sprite> icon) {
    return AddRowTo(settings ? settings->widgets().panel.get() : nullptr, caption, std::move(icon));
}

// The comfort switches under the panel's own: each one reads and writes the store at once.
void AddComfortRows(UISettings* settings) {
    const struct {
        ComfortSettings::Switch which;
        const char* caption;
        UISprites::Icon icon;
    } rows[] = {{ComfortSettings::Switch::Ghost, "Ghost", UISprites::Icon::Star},
                {ComfortSettings::Switch::ReducedMotion, "Reduced motion", UISprites::Icon::Pause},
                {ComfortSettings::Switch::ColourBlindSafe, "Colour-blind", UISprites::Icon::Check}};
    for (const auto& r : rows) {
        Toggle* toggle = AddSettingsRow(settings, r.caption, UISprites::GetIcon(r.icon));
        // Null means there is no panel to put the row in; the setting is then skipped instead of
        // being added without a toggle.
        if (!toggle) continue;
        // Only the comfort captions a size down, so the longer ones clear the switch.
        if (Transform* rowObject = toggle->transform()->parent())
            for (Text* caption : rowObject->GetComponentsInChildren<Text>(true))
                if (caption->gameObject()->name == "Caption" && caption->text == r.caption)
                    caption->fontSize = 44;
        // Copied out of the table because read and write are kept by the settings screen and run
        // long after rows has gone.
        const ComfortSettings::Switch which = r.which;
        UISettings::Row row;
        row.name = ComfortSettings::KeyOf(which);
        row.toggle = toggle;
        row.read = [which] { return ComfortSettings::Get(which); };
        row.write = [which](bool on) { ComfortSettings::Set(which, on); };
        // Hands the toggle and its two callbacks to the screen; until then the switch is only a
        // picture of the setting.
        settings->AddRow(std::move(row));
    }
}

// Builds the card, then the three rows that are widgets of their own, and binds. The comfort rows
// follow, since they need the bound panel, and the tabs come last, since they need all six rows in
// place.
UISettings* BuildSettings(Transform* canvas) {
    auto* s = Screen<UISettings>("UISettings", canvas);
    UISettings::Widgets ui;
    s->canvas->blocksRaycasts = true;
    Transform* t = s->transform();
    AddImage(Fill("Dim", t), UISprites::Square(), kModalDim);
    GameObject* panel = Node("Panel", t, {0.5f, 0.52f}, {0, 0}, {kCardWidth, kHeaderHeight + kFooterHeight});
    ui.panel = Rt(panel);
    // Added before the card so that it is drawn under it. It reaches 20 past the sides and 34
    // below but only 6 above, so the card seems lit from the top.
    GameObject* shadow = Fill("Shadow", panel->transform());
    Rt(shadow)->set_offsetMin({-20, -34});
    Rt(shadow)->set_offsetMax({20, 6});
    AddImage(shadow, UISprites::SoftShadow(), kShadow, true)->raycastTarget = false;
    AddImage(Fill("Card", panel->transform()), UISprites::RoundedRect(48), kCard, true);
    Label("Title", panel->transform(), {0.5f, 1}, {0, -95}, {600, 110}, "SETTINGS", 84, kInk);
    Button* close = BigButton("Close", panel->transform(), {1, 1}, {-20, -20}, {110, 110}, kDanger, "",
                              UISprites::GetIcon(UISprites::Icon::Close));
    close->onClick.AddListener(s, [s] { s->Close(); });
    s->callToAction = close;
    GameObject* rows = Node("Rows", panel->transform(), {0.5f, 1}, {0, -kHeaderHeight}, {kCardWidth, 0});
    Rt(rows)->set_pivot({0.5f, 1});
    // These three must stay the first rows: the tabs below put the first 3 children on the sound
    // page by position, not by name.
    ui.musicToggle = AddRowTo(ui.panel.get(), "Music", UISprites::GetIcon(UISprites::Icon::Music));
    ui.soundToggle = AddRowTo(ui.panel.get(), "Sounds", UISprites::GetIcon(UISprites::Icon::Sound));
    ui.hapticToggle = AddRowTo(ui.panel.get(), "Haptics", UISprites::GetIcon(UISprites::Icon::Vibration));
    // The privacy policy, a plain link at the foot of the card.
    GameObject* link = Node("Privacy", panel->transform(), {0.5f, 0}, {0, 110}, {560, 90});
    // Fully transparent: it gives the link a press area of 560 x 90, larger than its letters.
    AddImage(link, UISprites::Square(), Color(1, 1, 1, 0));
    AddText(link, "Privacy Policy", 48, kDone);
    GameObject* underline = Node("Underline", link->transform(), {0.5f, 0}, {0, 12}, {330, 5});
    AddImage(underline, UISprites::Square(), kDone)->raycastTarget = false;
    Button* privacy = link->AddComponent<Button>();
    privacy->onClick.AddListener(s, [s] { s->Policy(); });
    // From here on the panel is reached through s->widgets(), as ui has been moved from.
    s->Bind(std::move(ui));
    AddComfortRows(s);
    // Music, sounds and haptics on one tab, the comfort switches on the other.
    AddSettingsTabs(s, 3, "SOUND", "COMFORT");
    return s;
}

// Splits the rows by position: the first firstTabRows go to the first page, the rest to the
// second. The rows are not moved to other parents; both pages use the same places, and switching
// tabs only turns rows on and off. Call it once, after the last row has been added, because a row
// added later belongs to neither page and would stay visible on both.
UIToggles* AddSettingsTabs(UISettings* settings, int firstTabRows, const std::string& first,
                           const std::string& second) {
    RectTransform* panel = settings ? settings->widgets().panel.get() : nullptr;
    Transform* rows = panel ? panel->Find("Rows") : nullptr;
    if (!rows) return nullptr;
    std::vector<Transform*> all(rows->children().begin(), rows->children().end());
    const int count = static_cast<int>(all.size());
    // Keeps the split inside the list: a count past the end puts the rows on the first page and
    // leaves the second empty.
    firstTabRows = std::clamp(firstTabRows, 0, count);
    // The card keeps one height for both tabs, so it must fit the longer page. Six rows split at 3
    // need room for 3, and a split at 2 would need room for 4.
    const int tallest = std::max(firstTabRows, count - firstTabRows);
    // The strip sits where the rows began; the rows move down under it.
    constexpr float kTabsHeight = 110, kTabsGap = 30;
    UIToggles* tabs = uikit::Tabs("Tabs", panel, {0.5f, 1}, {0, -kHeaderHeight - kTabsHeight * 0.5f},
                                  {kCardWidth - 80, kTabsHeight}, {first, second});
    // The rows now begin at -190 - 110 - 30 = -330, that is 30 under the strip, whose centre is at
    // -245.
    Rt(rows->gameObject())->set_anchoredPosition({0, -kHeaderHeight - kTabsHeight - kTabsGap});
    std::vector<Ref<GameObject>> pages[2];
    for (int i = 0; i < count; ++i) {
        const int page = i < firstTabRows ? 0 : 1;
        // Counting starts again on the second page: with three rows on the first, row 3 gets index
        // 0 and sits at -75, the same place as row 0.
        const int index = page == 0 ? i : i - firstTabRows;
        if (auto* r = Rt(all[static_cast<size_t>(i)]->gameObject()))
            r->set_anchoredPosition({0, -kRowHeight * (static_cast<float>(index) + 0.5f)});
        pages[page].emplace_back(all[static_cast<size_t>(i)]->gameObject());
    }
    // With six rows split evenly this is 190 + 110 + 30 + 450 + 210 = 990, where the single column
    // needed 1300.
    panel->set_sizeDelta({kCardWidth, kHeaderHeight + kTabsHeight + kTabsGap +
                                          kRowHeight * static_cast<float>(tallest) + kFooterHeight});
    // The listener keeps its own copy of the page lists, as the local array ends with this
    // function. The rows are held as Refs, so one that has been destroyed is passed over.
    tabs->OnSwitch.Add(tabs, [pages](int index) {
        for (int page = 0; page < 2; ++page)
            for (const Ref<GameObject>& row : pages[page])
                if (row) row->SetActive(page == index);
    });
    // The strip picks its first tab when the card first opens (UIToggles::Start).
    return tabs;
}

// The card holds five stars that report their number to SetStar, a RATE button and a close button.
// The star widgets are collected in order, so star i ends up at index i - 1 of ui.stars.
UIRateUs* BuildRateUs(Transform* canvas) {
    auto* s = Screen<UIRateUs>("UIRateUs", canvas);
    UIRateUs::Widgets ui;
    s->canvas->blocksRaycasts = true;
    Transform* t = s->transform();
    AddImage(Fill("Dim", t), UISprites::Square(), kModalDim);
    Panel("Card", t, {0.5f, 0.52f}, {0, 0}, {880, 820}, kCard);
    Label("Title", t, {0.5f, 0.52f}, {0, 300}, {800, 110}, "ENJOYING IT?", 84, kInk);
    Label("Ask", t, {0.5f, 0.52f}, {0, 190}, {800, 80}, "Tap a star to rate us", 52, kMuted);
    Button* close = BigButton("Close", t, {0.5f, 0.52f}, {400, 370}, {110, 110}, kDanger, "",
                              UISprites::GetIcon(UISprites::Icon::Close));
    close->onClick.AddListener(s, [s] { s->Hide(); });
    // Star 3 is in the middle: the centres run from -320 to 320 in steps of 160, which leaves 20
    // between stars 140 wide.
    for (int i = 1; i <= 5; ++i) {
        GameObject* slot =
            Node("Star " + std::to_string(i), t, {0.5f, 0.52f}, {(i - 3) * 160.0f, 30}, {140, 140});
        // An empty star shape under the chosen one.
        AddImage(slot, UISprites::GetIcon(UISprites::Icon::Star), Color(0.13f, 0.16f, 0.24f, 0.18f));
        GameObject* chosen = Fill("Chosen", slot->transform());
        // The filled star lets touches through to the slot under it, which carries the button, so
        // a chosen star can still be pressed.
        AddImage(chosen, UISprites::GetIcon(UISprites::Icon::Star), kWhite)->raycastTarget = false;
        chosen->SetActive(false);
        ui.stars.emplace_back(Rt(chosen));
        Button* b = slot->AddComponent<Button>();
        b->onClick.AddListener(s, [s, i] { s->SetStar(i); });
    }
    Button* rate = BigButton("Rate", t, {0.5f, 0.52f}, {0, -220}, {560, 170}, kPlay, "RATE");
    // Locked from the start, so RATE can't be pressed before a star is chosen.
    rate->interactable = false;
    rate->onClick.AddListener(s, [s] { s->RateUs(); });
    ui.rateUsButton = rate;
    s->Bind(std::move(ui));
    s->callToAction = rate;
    return s;
}

// Stacks three discs for the countdown, and their order matters: the gold one at the back, a white
// one over it and the draining green one on top. The screen gets the two filled images and the
// number through its widgets and drives them from there.
UIReviveScreen* BuildRevive(Transform* canvas) {
    auto* s = Screen<UIReviveScreen>("UIReviveScreen", canvas);
    UIReviveScreen::Widgets ui;
    s->canvas->blocksRaycasts = true;
    Transform* t = s->transform();
    Image* blackout = AddImage(Fill("Blackout", t), UISprites::Square(), Color(0.02f, 0.04f, 0.1f, 0.85f));
    ui.blackout = blackout;
    ui.header = Label("Header", t, {0.5f, 0.78f}, {0, 0}, {1000, 140}, "LEVEL 1 FAILED", 96, kWhite);
    Label("Question", t, {0.5f, 0.78f}, {0, -120}, {1000, 90}, "Keep racing?", 64, kWhite);
    // The countdown: a ring that drains around a disc that drains too.
    GameObject* ring = Node("Countdown", t, {0.5f, 0.52f}, {0, 0}, {440, 440});
    // A full disc of 440, not a ring: the white disc of 380 drawn over it leaves a band 30 wide
    // showing at the edge.
    Image* line = AddImage(ring, UISprites::Circle(), kGold);
    // Only a filled image can be drawn in part; this one is swept around the full circle starting
    // from the top.
    line->type = Image::Type::Filled;
    line->fillMethod = Image::FillMethod::Radial360;
    line->fillOrigin = Image::Top360;
    line->raycastTarget = false;
    ui.counterProgressLine = line;
    AddImage(Node("Back", t, {0.5f, 0.52f}, {0, 0}, {380, 380}), UISprites::Circle(), Color(1, 1, 1, 0.95f))
        ->raycastTarget = false;
    // Same size as the white disc, so white appears wherever this one has drained.
    GameObject* disc = Node("Center", t, {0.5f, 0.52f}, {0, 0}, {380, 380});
    Image* center = AddImage(disc, UISprites::Circle(), kPlay);
    center->type = Image::Type::Filled;
    center->fillMethod = Image::FillMethod::Radial360;
    center->fillOrigin = Image::Top360;
    center->raycastTarget = false;
    ui.counterProgressCenter = center;
    // A child of the disc, so it is drawn over it. The number is not cut by the disc's fill, which
    // applies to that image alone.
    ui.counterText = Label("Seconds", disc->transform(), {0.5f, 0.5f}, {0, 0}, {300, 260}, "6", 200, kWhite);
    UIPerfectButton* revive = CtaButton("Revive", t, {0.5f, 0.25f}, {0, 0}, {640, 190}, kPlay, "REVIVE",
                                        UISprites::GetIcon(UISprites::Icon::Video));
    revive->playOnAwake = false;
    revive->button->onClick.AddListener(s, [s] { s->Revive_Watch(); });
    ui.reviveButton = revive;
    s->callToAction = revive->button;
    GameObject* decline = Node("No Thanks", t, {0.5f, 0.13f}, {0, 0}, {500, 100});
    // An invisible press area of 500 x 100 around the text.
    AddImage(decline, UISprites::Square(), Color(1, 1, 1, 0));
    // Starts with an alpha of 0, so the way out can't be seen until the text's colour is changed.
    // The button under it is built active all the same.
    ui.noThanks = AddText(decline, "No, thanks", 54, Color(1, 1, 1, 0));
    Button* no = decline->AddComponent<Button>();
    // Without a transition the button changes no colours when it is pressed or locked.
    no->transition = Selectable::Transition::None;
    no->onClick.AddListener(s, [s] { s->CloseReviveScreen(true); });
    s->Bind(std::move(ui));
    return s;
}

// A card that shows an address as text, with OK to close it. It takes its one widget through
// addressText and is finished with Register, where the other screens here use Bind.
UILinkDialog* BuildLinkDialog(Transform* canvas) {
    auto* s = Screen<UILinkDialog>("UILinkDialog", canvas);
    s->canvas->blocksRaycasts = true;
    Transform* t = s->transform();
    AddImage(Fill("Dim", t), UISprites::Square(), kModalDim);
    Panel("Card", t, {0.5f, 0.52f}, {0, 0}, {900, 640}, kCard);
    Label("Title", t, {0.5f, 0.52f}, {0, 220}, {820, 100}, "OPEN IN A BROWSER", 68, kInk);
    Text* about = Label("About", t, {0.5f, 0.52f}, {0, 110}, {800, 110},
                        "Nothing here opens web pages. Type this address into a browser:", 40, kMuted);
    // The sentence is longer than the 800 wide box and has to break into lines.
    about->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    about->fontStyle = Text::FontStyle::Normal;
    // An address has no spaces to wrap at: it shrinks to one line instead.
    Text* address = Label("Address", t, {0.5f, 0.52f}, {0, -20}, {820, 90}, "", 46, kDone);
    address->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    // Best fit picks a size from 20 to 46, so a short address shows at 46 and a longer one gets
    // smaller letters.
    address->resizeTextForBestFit = true;
    address->resizeTextMinSize = 20;
    address->resizeTextMaxSize = 46;
    // Set before Register, so the screen has its text field by the time it is registered. The
    // label starts empty, and the address has to be written into it before the dialog is shown.
    s->addressText = address;
    Button* ok = BigButton("OK", t, {0.5f, 0.52f}, {0, -200}, {440, 140}, kPlay, "OK");
    ok->onClick.AddListener(s, [s] { s->Hide(); });
    s->callToAction = ok;
    s->Register();
    return s;
}
