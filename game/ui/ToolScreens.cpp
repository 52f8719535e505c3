/*
 * Builds the tools screen, the keys bar, the chest room and two gift screens in code, and hangs
 * the worn tool skins on the player's boat. One catalogue feeds the page count, the collection
 * given to UITools and the models on the hull; tool and skin names tie the three together. The
 * dressed boat and its parts sit in one shared record, redone whole when a boat is set or the
 * skins change. After a race, the registered steps look the screens up afresh, open them and
 * report back through a done callback.
 */
#include "game/ui/ToolScreens.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/DataReader.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ShapePainter.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/builders/RaceMaterials.hpp"
#include "game/core/PlayDays.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "game/ui/GameIcons.hpp"
#include "game/ui/ShopSavedState.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIGift.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UITools.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/UiParticles.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;
using namespace engine::ui;
using namespace engine::ui::shapes;
using namespace uikit;

namespace ToolScreens {

namespace {

// Side of a tool picture in pixels. The texture and the painter that fills it must both use this
// number, or the pixel counts (128 * 128 = 16384) no longer agree.
constexpr int kIconSize = 128;
const Color kWood(0.62f, 0.38f, 0.18f, 1);
const Color kWoodDark(0.45f, 0.26f, 0.12f, 1);
// Main colour of each locked picture, whatever the skin, so a locked skin gives away its tool's
// shape but not its own colours.
const Color kSilhouette(0.55f, 0.6f, 0.7f, 1);

// ---- the catalogue ---------------------------------------------------------------------------

std::vector<ToolLook> BuiltInCatalogue() {
    auto hex = [](const char* h) { return Color::FromHex(h); };
    // Filled by position: tool name, mount, skins (name, main, accent), unlocked, unlock day. The
    // first skin listed is the one BuildTools gives the player from the start, so the order of the
    // skins matters.
    ToolLook flag{"Flag",
                  "flag",
                  {{"Classic", hex("#FFFFFF"), hex("#3A7BFF")},
                   {"Sunset", hex("#FF9F1C"), hex("#F2504B")},
                   {"Lagoon", hex("#19C3D9"), hex("#FFFFFF")}},
                  true,
                  1};
    ToolLook lamp{"Lamp",
                  "lamp",
                  {{"Classic", hex("#FFF4D6"), hex("#8A5A2B")}, {"Ember", hex("#FF5A36"), hex("#22252E")}},
                  true,
                  2};
    ToolLook horn{"Horn",
                  "horn",
                  {{"Classic", hex("#F2504B"), hex("#FFFFFF")}, {"Brass", hex("#E8B33A"), hex("#8A5A2B")}},
                  true,
                  3};
    return {flag, lamp, horn};
}

// Reads the tools from tools.json entry by entry. A bad skin or tool is reported and dropped while
// the rest is kept; the built-in tools replace the whole list when the file can't be loaded or
// nothing usable is left, so the result has at least one tool.
std::vector<ToolLook> ReadCatalogue() {
    std::optional<DataReader> data = Resources::LoadAsset("tools.json");
    if (!data) return BuiltInCatalogue();
    std::vector<ToolLook> out;
    for (const DataReader& item : data->Items("tools")) {
        ToolLook look;
        look.tool = item.GetString("name", "");
        // The shop's saved strings put "," between entries and "&" before a count, so a name
        // holding either could not be told apart from the separators when read back.
        if (!ShopSavedState::IsValidName(look.tool)) {
            item.Report("name", "a tool needs a name without \",\" or \"&\"; this one is left out");
            continue;
        }
        // The mount picks both the picture and the model. A tool without one gets "none", which
        // PaintTool draws as the kite and Mount turns down, so it can be collected and worn but
        // adds nothing to the boat.
        look.mount = item.GetString("mount", "none", DataReader::Optional);
        look.unlocked = item.GetBool("unlocked", false, DataReader::Optional);
        look.unlockDay = item.GetInt("unlockDay", 1, DataReader::Optional);
        for (const DataReader& s : item.Items("skins")) {
            ToolLook::Skin skin{s.GetString("name", ""), s.GetColor("main", Color::white()),
                                s.GetColor("accent", Color::white())};
            if (!ShopSavedState::IsValidName(skin.name)) {
                s.Report("name", "a skin needs a name without \",\" or \"&\"; this one is left out");
                continue;
            }
            look.skins.push_back(skin);
        }
        // Checked after the loop, so a tool whose skins were all refused goes too, not just one
        // that listed none. BuildTools unlocks skin 0, and a tool without skins would have nothing
        // to wear.
        if (look.skins.empty()) {
            item.Report("skins", "a tool needs at least one skin; this one is left out");
            continue;
        }
        out.push_back(look);
    }
    // Reached when the file loads but each entry was refused, or the list was empty.
    if (out.empty()) {
        Log::Warning(data->File(), ": no usable tools, using the built-in ones");
        return BuiltInCatalogue();
    }
    return out;
}

// ---- icons -----------------------------------------------------------------------------------

using V = Vector2;

// Paints one tool in a unit square, 0 to 1 both ways, from signed-distance shapes: a fill colours
// the points where the distance is negative. Later fills cover earlier ones, so each branch goes
// from the back to the front. Boxes are given by centre and half size: the flag's pole at 0.5 with
// half height 0.4 runs from 0.1 to 0.9, where the knob sits.
void PaintTool(ShapePainter& p, const std::string& mount, Color main, Color accent) {
    // A quarter of the way to black, so each channel keeps three quarters: 1.0 becomes 0.75. It
    // serves as the dark rim behind the main shape.
    const Color shade = Color::Lerp(main, Color(0, 0, 0, 1), 0.25f);
    if (mount == "flag") {
        p.Fill([](V q) { return SdBox(q, {0.3f, 0.5f}, {0.035f, 0.4f}, 0.03f); }, kWoodDark);
        p.Fill([](V q) { return SdCircle(q, {0.3f, 0.9f}, 0.06f); }, kGold);
        const std::vector<V> pennant{{0.33f, 0.86f}, {0.9f, 0.68f}, {0.33f, 0.48f}};
        // Taking 0.02 off the distance grows the outline by 0.02 on all sides, which leaves a rim
        // showing round the same polygon drawn over it.
        p.Fill([&](V q) { return SdPolygon(q, pennant) - 0.02f; }, shade);
        // Moving the sample point by -0.025 moves the drawn shape by +0.025, so the rim shows
        // wider along one edge and the pennant looks raised.
        p.Fill([&](V q) { return SdPolygon(q + V(0, -0.025f), pennant); }, main);
        p.Fill([](V q) { return SdBox(q, {0.5f, 0.67f}, {0.17f, 0.035f}, 0.02f); }, accent);
    } else if (mount == "lamp") {
        p.Fill([](V q) { return SdBox(q, {0.5f, 0.16f}, {0.22f, 0.06f}, 0.04f); }, accent);
        // The two discs are off centre on purpose of shading: this one spans 0.2 to 0.8 in y and
        // the next 0.25 to 0.79, which leaves a rim of 0.05 on one side and 0.01 on the other.
        p.Fill([](V q) { return SdCircle(q, {0.5f, 0.5f}, 0.3f); }, shade);
        p.Fill([](V q) { return SdCircle(q, {0.5f, 0.52f}, 0.27f); }, main);
        p.Fill([](V q) { return SdBox(q, {0.5f, 0.86f}, {0.16f, 0.06f}, 0.04f); }, accent);
        p.Fill([](V q) { return SdCircle(q, {0.4f, 0.62f}, 0.07f); }, Color(1, 1, 1, 0.8f));
    } else if (mount == "horn") {
        // The bell's outline in order round the edge: 0.12 across at the mouthpiece (x 0.16),
        // flaring to 0.64 at the open end (x 0.86). The points must stay in order, or the polygon
        // crosses itself.
        const std::vector<V> bell{{0.16f, 0.44f}, {0.16f, 0.56f}, {0.62f, 0.62f},
                                  {0.86f, 0.82f}, {0.86f, 0.18f}, {0.62f, 0.38f}};
        p.Fill([&](V q) { return SdPolygon(q, bell) - 0.02f; }, shade);
        p.Fill([&](V q) { return SdPolygon(q, bell); }, main);
        p.Fill([](V q) { return SdBox(q, {0.83f, 0.5f}, {0.04f, 0.31f}, 0.03f); }, accent);
        p.Fill([](V q) { return SdCircle(q, {0.16f, 0.5f}, 0.09f); }, accent);
    } else {
        // A tool the race does not show: a diamond kite of its colours.
        const std::vector<V> kite{{0.5f, 0.92f}, {0.84f, 0.55f}, {0.5f, 0.1f}, {0.16f, 0.55f}};
        p.Fill([&](V q) { return SdPolygon(q, kite); }, main);
        // The two spars of the kite, drawn after the body so the accent colour lies on top.
        p.Fill([](V q) { return SdSegment(q, {0.5f, 0.9f}, {0.5f, 0.12f}, 0.03f); }, accent);
        p.Fill([](V q) { return SdSegment(q, {0.18f, 0.55f}, {0.82f, 0.55f}, 0.03f); }, accent);
    }
}

// Painted when first shown: most runs never open the tools screen, and painting every tool's pictures
// took a tenth of the start-up.
std::shared_ptr<Sprite> ToolIcon(const std::string& name, const std::string& mount, Color main,
                                 Color accent) {
    // Gives back a sprite at once, over a texture that has a size and a name but no picture yet.
    // The pixel source set below does the painting when the pixels are wanted.
    auto texture = engine::Texture2D::Create(kIconSize, kIconSize, false);
    texture->name = name;
    texture->set_wrapMode(engine::TextureWrapMode::Clamp);
    // Captured by value: the painting runs after this function has returned, when references to
    // its arguments would no longer hold.
    texture->SetPixelSource([name, mount, main, accent](engine::Texture2D& t) {
        ShapePainter painter(kIconSize, kIconSize);
        PaintTool(painter, mount, main, accent);
        // The painter makes a texture of its own; its pixels are copied into the one the sprite
        // already points at, so the sprite need not be replaced.
        t.SetPixels32(painter.Texture(name)->GetPixels32());
    });
    return Sprite::Create(texture);
}

// ---- buttons ---------------------------------------------------------------------------------

constexpr float kCell = 290;

// A square button of the grid: background, picture, name, lock overlay, marker, tick and day label. It
// places itself in the next cell of its page (three to a row); the buttons of the tool picked before,
// destroyed at the end of this frame, hold no cell.
UIToolHandler* HandlerButton(Transform* page, bool skinButton) {
    // Counts the live buttons before the new one is added, so the count is the new button's cell:
    // 0 for the first on the page.
    int index = 0;
    for (const Transform* c : page->children())
        if (!c->gameObject()->IsDestroyPending()) ++index;
    // Column and row from the index, with the middle cell at the page's centre. Cell 0 lands at
    // (-290, 310), cell 4 at (0, 0) and cell 8 at (290, -310). The division by 3 is done in whole
    // numbers before the cast; as a float division it would give each button of a row a different
    // height.
    const float x = (static_cast<float>(index % 3) - 1) * kCell;
    const float y = (1 - static_cast<float>(index / 3)) * (kCell + 20);
    GameObject* root = Node(skinButton ? "Skin" : "Tool", page, {0.5f, 0.5f}, {x, y}, {250, 270});
    // Bound before it wakes: it listens to its button then.
    root->SetActive(false);
    auto* h = root->AddComponent<UIToolHandler>();
    UIToolHandler::Widgets ui;
    ui.canvas = root->AddComponent<CanvasGroup>();
    AddImage(Node("Shadow", root->transform(), {0.5f, 0.5f}, {0, -10}, {250, 270}),
             UISprites::RoundedRect(48), kShadow, true)
        ->raycastTarget = false;
    // Owned: a bright card under a white name.
    ui.procedureBackground = AddImage(Fill("Background", root->transform()), UISprites::RoundedRect(48),
                                      Color(0.2f, 0.55f, 0.95f, 1), true);
    // Starts hidden, so a button shows the locked face until its handler turns the bright card on.
    ui.procedureBackground->gameObject()->SetActive(false);
    // Under the background while locked: a grey face, so the lock reads without the white card.
    Image* face = AddImage(Node("Face", root->transform(), {0.5f, 0.5f}, {0, 0}, {250, 270}),
                           UISprites::RoundedRect(48), Color(0.42f, 0.48f, 0.6f, 1), true);
    // The children so far are Shadow, Background, Face; moving the face to index 1 makes them
    // Shadow, Face, Background. The bright card then covers the grey face whenever it is shown.
    face->transform()->SetSiblingIndex(1);
    ui.procedureImage =
        AddImage(Node("Picture", root->transform(), {0.5f, 0.5f}, {0, 25}, {170, 170}), nullptr, kWhite);
    ui.procedureName =
        AddText(Node("Name", root->transform(), {0.5f, 0}, {0, 40}, {240, 56}), "", 40, kWhite);
    // Added after the picture and the name, so its tint darkens both. The lock comes after it and
    // stays bright.
    ui.procedureLocked = AddImage(Fill("Locked", root->transform()), UISprites::RoundedRect(48),
                                  Color(0.13f, 0.16f, 0.24f, 0.55f), true);
    // The overlay covers the whole card, so it must not be a target for presses meant for the
    // button under it.
    ui.procedureLocked->raycastTarget = false;
    ui.procedureLockedIcon = AddImage(Node("Lock", root->transform(), {0.5f, 0.5f}, {0, 25}, {110, 110}),
                                      UISprites::GetIcon(UISprites::Icon::Lock), kWhite);
    ui.procedureLockedIcon->raycastTarget = false;
    GameObject* marker = Node("New", root->transform(), {1, 1}, {-22, -22}, {64, 64});
    ui.markerIcon = AddImage(marker, UISprites::Circle(), kDanger);
    AddText(Fill("Mark", marker->transform()), "!", 44, kWhite);
    marker->SetActive(false);
    GameObject* tick = Node("Worn", root->transform(), {0, 1}, {36, -36}, {72, 72});
    ui.selectIcon = AddImage(tick, UISprites::Circle(), kPlay);
    AddImage(Node("Check", tick->transform(), {0.5f, 0.5f}, {0, 0}, {48, 48}),
             UISprites::GetIcon(UISprites::Icon::Check), kWhite);
    tick->SetActive(false);
    GameObject* day = Node("Day", root->transform(), {0.5f, 1}, {0, 30}, {330, 80});
    ui.unlockDayGroup = day->AddComponent<CanvasGroup>();
    // Hidden by its alpha while it stays active, so it can be faded in. A transparent label could
    // still catch presses, hence the next line; at 330 wide it also reaches past the 250 wide
    // card.
    ui.unlockDayGroup->alpha = 0;
    ui.unlockDayGroup->blocksRaycasts = false;
    AddImage(day, UISprites::RoundedRect(32), kInk, true);
    ui.unlockDayText = AddText(Fill("Text", day->transform()), "", 36, kWhite);
    // On a locked card, a tag on its top edge, clear of the picture: the day it opens.
    GameObject* hint = Node("Unlock Day", root->transform(), {0.5f, 1}, {0, 0}, {190, 50});
    AddImage(hint, UISprites::RoundedRect(24), kInk, true)->raycastTarget = false;
    ui.unlockHint = Rt(hint);
    ui.unlockHintText = AddText(Fill("Text", hint->transform()), "", 32, kGold);
    ui.unlockHintText->raycastTarget = false;
    hint->SetActive(false);
    ui.button = root->AddComponent<Button>();
    // Hands over the complete set of widgets; ui has been moved from and must not be read after
    // this.
    h->Bind(std::move(ui));
    root->SetActive(true);
    return h;
}

// ---- the tools screen ------------------------------------------------------------------------

// The screen, and its button on the start screen (when there is one) with the mark of a new skin.
UITools* BuildToolsScreen(Transform* canvas, Transform* startScreen, int daysPlayed) {
    // Collects the widgets in ui while the nodes are made and gives them to the screen in one Bind
    // at the end. What is added later under the same parent is drawn on top, so the order of the
    // blocks is also the order of the layers.
    auto* s = Screen<UITools>("UITools", canvas);
    UITools::Widgets ui;
    Transform* t = s->transform();
    AddImage(Fill("Background", t),
             UISprites::Gradient(Color(0.25f, 0.71f, 0.95f, 1), Color(0.9f, 0.97f, 1, 1)), kWhite);
    GameObject* panel = Fill("Panel", t);
    ui.panel = Rt(panel);
    Transform* p = panel->transform();
    Label("Title", p, {0.5f, 1}, {0, -120}, {800, 130}, "TOOLS", 104, kWhite);
    Label("About", p, {0.5f, 1}, {0, -225}, {960, 70}, "Worn on your boat in the race", 44, kWhite);

    GameObject* grid = Node("Tool Grid", p, {0.5f, 0.5f}, {0, -20}, {960, 1000});
    ui.toolsGroup = grid->AddComponent<CanvasGroup>();
    // Rounds up to whole pages. If a page held 9, then 9 tools would give (9 + 8) / 9 = 1 page and
    // 10 tools 18 / 9 = 2. The pages are made here once, so the catalogue must be settled by now;
    // this call reads it if nothing has yet.
    const int pageCount = std::max<int>(
        1, (static_cast<int>(Catalogue().size()) + UITools::kToolsPerPage - 1) / UITools::kToolsPerPage);
    for (int i = 0; i < pageCount; ++i) {
        // Pages lie side by side 1080 apart: page 0 in view, page 1 at x = 1080. Each is 960 wide,
        // which leaves a gap of 120 between neighbours.
        GameObject* page = Node("Page " + std::to_string(i), grid->transform(), {0.5f, 0.5f},
                                {static_cast<float>(i) * 1080, 0}, {960, 1000});
        ui.pages.emplace_back(Rt(page));
    }

    // Under the grid: how far the player is on the days that open locked tools.
    const int days = std::max(1, HC::Core::PlayDays::Count());
    Label("Days Played", grid->transform(), {0.5f, 0}, {0, -60}, {960, 70},
          "Day " + std::to_string(days) + " of play: locked tools open on their day", 40, kInk);

    GameObject* picker = Node("Skin Picker", p, {0.5f, 0.5f}, {0, -20}, {960, 1100});
    // The picker takes the grid's place once a tool is chosen. It has a single page for skins, and
    // starts inactive so the screen opens on the tools.
    ui.choseSkinGroup = picker->AddComponent<CanvasGroup>();
    ui.toolNameText = Label("Tool Name", picker->transform(), {0.5f, 1}, {0, -10}, {900, 110}, "", 80, kInk);
    GameObject* skinPage = Node("Skins", picker->transform(), {0.5f, 0.5f}, {0, -40}, {960, 1000});
    ui.skinPages.emplace_back(Rt(skinPage));
    picker->SetActive(false);

    // Tools and skins use the same button; the flag changes just the name of its node. The screen
    // calls these with the page to fill, and the button finds its own cell there.
    ui.toolHandlerPrefab = [](Transform* page) { return HandlerButton(page, false); };
    ui.skinHandlerPrefab = [](Transform* page) { return HandlerButton(page, true); };

    Button* back = BigButton("Back", picker->transform(), {0.5f, 0}, {0, -80}, {440, 140}, kDone, "BACK",
                             UISprites::GetIcon(UISprites::Icon::ArrowLeft));
    // Goes back from the skins to the grid, while Close below leaves the screen altogether.
    back->onClick.AddListener(s, [s] { s->BackToTools(); });
    Button* close = BigButton("Close", t, {0, 1}, {100, -110}, {120, 120}, kInk, "",
                              UISprites::GetIcon(UISprites::Icon::Close));
    close->onClick.AddListener(s, [s] { s->Hide(); });
    // A confirm key leaves too, rather than pressing PLAY on the start screen under it.
    s->callToAction = close;

    // Without a start screen there is no button to open this screen from, and newToolMarker stays
    // empty.
    if (startScreen) {
        // Beside the shop's button, clear of the title below them.
        Button* open = BigButton("Tools", startScreen, {0, 1}, {430, -290}, {250, 110}, kDone, "TOOLS");
        open->onClick.AddListener(s, [s] { s->Show(); });
        GameObject* marker = Node("Tools Marker", open->transform(), {1, 1}, {-10, -10}, {64, 64});
        AddImage(marker, UISprites::Circle(), kDanger)->raycastTarget = false;
        AddText(Fill("Mark", marker->transform()), "!", 44, kWhite);
        // Off until the screen finds something new to point at.
        marker->SetActive(false);
        ui.newToolMarker = Rt(marker);
    }
    UITools::Options options;
    options.daysPlayed = daysPlayed;
    s->Bind(std::move(ui), std::move(options));
    return s;
}

// ---- the keys bar ----------------------------------------------------------------------------

UIKeys* BuildKeys(Transform* canvas) {
    // A display of the keys held, with nothing on it to press.
    auto* k = Screen<UIKeys>("UIKeys", canvas);
    UIKeys::Widgets ui;
    UIKeys::Options options;
    // The bar lies over other screens, so presses must pass through it to what is below.
    k->canvas->blocksRaycasts = false;
    Transform* t = k->transform();
    // In the bars' band, left of the gems.
    GameObject* bar = Node("Bar", t, {1, 1}, {-665, kBarsY}, {270, 84});
    AddImage(bar, UISprites::RoundedRect(32), Color(0, 0, 0, 0.3f), true);
    for (int i = 0; i < UIKeys::kMaxKeys; ++i) {
        // Slots sit 82 apart with slot 1 in the middle: -82, 0, 82 for the first three.
        GameObject* slot = Node("Slot " + std::to_string(i), bar->transform(), {0.5f, 0.5f},
                                {(static_cast<float>(i) - 1) * 82, 0}, {76, 76});
        AddImage(slot, GameIcons::Get(GameIcons::Icon::Key), Color(0, 0, 0, 0.35f));
        // Two pictures of the same key: the faint one is the empty slot, and this white one covers
        // it when the key is held. It is scaled to nothing rather than switched off, so it can
        // grow into place.
        Image* key = AddImage(Fill("Key", slot->transform()), GameIcons::Get(GameIcons::Icon::Key), kWhite);
        key->transform()->set_localScale(Vector3::zero());
        ui.unlockedKeysIcons.emplace_back(key);
    }
    options.keySprite = GameIcons::Get(GameIcons::Icon::Key);
    Ref<GameObject> barRef(bar);
    // Called for a key that lands. It leaves a star at the given place and has it destroyed after
    // 0.4 seconds, so nobody has to keep track of it.
    options.addKeySfx = [](Transform* parent, Vector3 position) {
        GameObject* burst = GameObject::Create("Key Burst", parent);
        auto* r = burst->AddComponent<RectTransform>();
        r->set_sizeDelta({180, 180});
        // Set after parenting and as a world position, so the star appears at that point wherever
        // its parent is.
        burst->transform()->set_position(position);
        AddImage(burst, UISprites::GetIcon(UISprites::Icon::Star), kGold)->raycastTarget = false;
        GameObject::Destroy(burst, 0.4f);
    };
    k->Bind(std::move(ui), std::move(options));
    return k;
}

// ---- the chest room --------------------------------------------------------------------------

UIChest* BuildChest(Transform* grid) {
    // The chest takes the cell after those already in the grid: chest 0 at (-300, 280), chest 4 at
    // (0, 0), chest 8 at (300, -280). It relies on the grid holding nothing but chests, as another
    // child would shift the rest by one cell.
    const int index = grid->childCount();
    const float x = (static_cast<float>(index % 3) - 1) * 300;
    const float y = (1 - static_cast<float>(index / 3)) * 280;
    GameObject* root = Node("Chest " + std::to_string(index), grid, {0.5f, 0.5f}, {x, y}, {260, 250});
    auto* chest = root->AddComponent<UIChest>();
    UIChest::Widgets ui;
    AddImage(root, UISprites::Circle(), Color(1, 1, 1, 0.07f));
    // The chest's own pieces hang from this node and not from the root, so the chest can be moved
    // or scaled without its round backing and the prize.
    GameObject* pivot = Node("Pivot", root->transform(), {0.5f, 0.5f}, {0, 0}, {220, 190});
    ui.chestPivot = pivot->transform();
    Transform* pv = pivot->transform();
    AddImage(Node("Shadow", pv, {0.5f, 0}, {0, 0}, {230, 40}), UISprites::Circle(), Color(0, 0, 0, 0.3f))
        ->raycastTarget = false;
    AddImage(Node("Body", pv, {0.5f, 0}, {0, 65}, {210, 110}), UISprites::RoundedRect(16), kWood, true)
        ->raycastTarget = false;
    AddImage(Node("Band", pv, {0.5f, 0}, {0, 65}, {210, 18}), UISprites::Square(), kGold)->raycastTarget =
        false;
    GameObject* lid = Node("Lid", pv, {0, 0}, {5, 118}, {210, 70});
    // Turning about its lower left corner, the lid swings as if on a hinge. The corner is at (5,
    // 118); the body is 210 wide in a 220 wide pivot and 110 high around y = 65, so its left edge
    // is at 5 and its top at 120. The lid therefore lines up with the body and overlaps it by 2.
    Rt(lid)->set_pivot({0, 0});
    AddImage(lid, UISprites::RoundedRect(32), kWoodDark, true)->raycastTarget = false;
    AddImage(Node("Lid Band", lid->transform(), {0.5f, 0.5f}, {0, 0}, {210, 14}), UISprites::Square(), kGold)
        ->raycastTarget = false;
    ui.lid = lid->transform();
    // A child of the pivot, not of the lid, so it stays put as the lid swings. Added after the
    // lid, it is drawn over the seam.
    AddImage(Node("Lock", pv, {0.5f, 0}, {0, 115}, {46, 56}), UISprites::RoundedRect(16), kGold, true)
        ->raycastTarget = false;

    // A pop of sparks as it opens, over the screen.
    ui.openEffect = UiParticles::Make("Chest Open");
    UiParticles::Pop(ui.openEffect.get());
    UiParticles::Place(ui.openEffect.get(), Rt(root));

    // Added after the pivot, so the prize shows in front of the open chest. Its icon has no sprite
    // until a treasure is put in.
    GameObject* item = Node("Prize", root->transform(), {0.5f, 0.5f}, {0, 10}, {240, 220});
    ui.itemUI = item->AddComponent<CanvasGroup>();
    ui.itemUI->blocksRaycasts = false;
    ui.goldIcon = AddImage(Node("Icon", item->transform(), {0.5f, 0.5f}, {0, 0}, {75, 75}), nullptr, kWhite);
    // FillTreasure hides the text's parent for a skin: the text sits on a holder of its own.
    GameObject* holder = Node("Amount Holder", item->transform(), {0.5f, 0}, {0, 50}, {220, 70});
    ui.goldText = AddText(Fill("Amount", holder->transform()), "0", 60, kGold);
    // The curve goes from 0 to 1 with a slope of 2 at the start and 0 at the end, so the motion
    // starts fast and settles softly.
    chest->Bind(std::move(ui), {AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}})});
    return chest;
}

// Lays out the room from back to front: background, title and way out, best prize, the chests, the
// keys or the offer of more, and last the pop-up that covers them. The chests are not made here;
// the room gets BuildChest to make them with.
UIChestRoom* BuildChestRoom(Transform* canvas) {
    auto* r = Screen<UIChestRoom>("UIChestRoom", canvas);
    UIChestRoom::Widgets ui;
    UIChestRoom::Options options;
    // The room fades as a whole, through the canvas group the screen already has.
    ui.chestRoomGroup = r->canvas;
    Transform* t = r->transform();
    AddImage(Fill("Background", t),
             UISprites::Gradient(Color(0.2f, 0.12f, 0.45f, 1), Color(0.09f, 0.07f, 0.22f, 1)), kWhite);
    // Under the bars' band: the coins the chests give fly into its counter.
    Label("Title", t, {0.5f, 1}, {0, -235}, {900, 130}, "CHEST ROOM", 100, kWhite);
    // A way out at any time: the keys not used stay in the bar for the next visit.
    Button* close = BigButton("Close", t, {0, 1}, {90, kBarsY}, {110, 110}, Color(0, 0, 0, 0.3f), "",
                              UISprites::GetIcon(UISprites::Icon::Close));
    close->onClick.AddListener(r, [r] { r->CloseChestRoom(); });
    ui.closeButton = close;

    // The best prize on show above the grid.
    GameObject* best = Node("Best Prize", t, {0.5f, 1}, {0, -395}, {560, 150});
    AddImage(best, UISprites::RoundedRect(48), Color(1, 1, 1, 0.12f), true);
    AddText(Node("Caption", best->transform(), {0, 0.5f}, {170, 0}, {300, 70}), "BEST PRIZE", 48, kGold);
    // The skin's picture and the coins below share one spot. Showing both at once would draw the
    // coins over the picture.
    ui.bestTreasureIcon =
        AddImage(Node("Icon", best->transform(), {1, 0.5f}, {-95, 0}, {140, 140}), nullptr, kWhite);
    ui.bestRubies = AddImage(Node("Coins", best->transform(), {1, 0.5f}, {-95, 0}, {120, 120}),
                             GameIcons::Get(GameIcons::Icon::Coin), kWhite);

    GameObject* grid = Node("Chests", t, {0.5f, 0.5f}, {0, 0}, {960, 860});
    ui.chestsGrid = Rt(grid);
    // Called with the grid as the parent. The grid must stay free of other nodes, as each chest
    // takes its cell from the number of children.
    options.chestPrefab = BuildChest;

    GameObject* choose = Node("Choose", t, {0.5f, 0}, {0, 420}, {900, 90});
    ui.choseChestGroup = choose->AddComponent<CanvasGroup>();
    // The caption is there to be read, so presses go through it.
    ui.choseChestGroup->blocksRaycasts = false;
    Label("Text", choose->transform(), {0.5f, 0.5f}, {0, 0}, {900, 90}, "Choose a chest!", 64, kWhite);

    GameObject* keys = Node("Keys", t, {0.5f, 0}, {0, 300}, {420, 130});
    AddImage(keys, UISprites::RoundedRect(48), Color(0, 0, 0, 0.3f), true);
    // One picture for each key of a set, 125 apart around key 1: -125, 0, 125. The rect of the
    // slot is handed over and not the image, so the slot moves or scales as one piece.
    for (int i = 0; i < UIChestRoom::kKeysPerSet; ++i) {
        GameObject* slot = Node("Key " + std::to_string(i), keys->transform(), {0.5f, 0.5f},
                                {(static_cast<float>(i) - 1) * 125, 0}, {110, 110});
        AddImage(Fill("Picture", slot->transform()), GameIcons::Get(GameIcons::Icon::Key), kWhite);
        ui.keysIcons.emplace_back(Rt(slot));
    }

    // Sits in the same place as the row of keys, 300 above the bottom edge, so the offer takes
    // over the spot when the keys are spent.
    UIPerfectButton* more = CtaButton("More Keys", t, {0.5f, 0}, {0, 300}, {620, 170}, kPlay, "+3 KEYS",
                                      UISprites::GetIcon(UISprites::Icon::Video));
    // Waits to be started by the room instead of playing as soon as the screen wakes.
    more->playOnAwake = false;
    // The button grows in from nothing; a shadow of its own would sit there without it.
    for (int i = 0; i < t->childCount(); ++i)
        if (t->GetChild(i)->gameObject()->name == "More Keys Shadow") {
            // The shadow is a sibling of the button and is found by its name, so renaming the
            // button means changing the name searched for as well. The loop must stop here: the
            // child list has just changed under it.
            GameObject::DestroyImmediate(t->GetChild(i)->gameObject());
            break;
        }
    more->button->onClick.AddListener(r, [r] { r->AddKeys_Watch(); });
    ui.GetKeyAD = more;
    Text* no = Label("No Thanks", t, {0.5f, 0}, {0, 150}, {500, 90}, "No thanks", 54, kWhite);
    // The text itself becomes the button, and it leaves by the same path as the close button, so
    // listeners to the room's closing hear both.
    no->gameObject()->AddComponent<Button>()->onClick.AddListener(r, [r] { r->CloseChestRoom(); });
    ui.noThanksText = no;

    // The prize pop-up.
    GameObject* popupGroup = Fill("Prize Popup", t);
    // Made last, so it lies over the whole room.
    ui.treasurePopupGroup = popupGroup->AddComponent<CanvasGroup>();
    AddImage(Fill("Dim", popupGroup->transform()), UISprites::Square(), Color(0.03f, 0.05f, 0.15f, 0.7f));
    GameObject* popup = Node("Card", popupGroup->transform(), {0.5f, 0.55f}, {0, 0}, {640, 720});
    ui.treasurePopup = Rt(popup);
    AddImage(popup, UISprites::RoundedRect(48), kPanel, true);
    AddText(Node("Title", popup->transform(), {0.5f, 1}, {0, -90}, {600, 100}), "BEST PRIZE!", 72, kInk);
    AddImage(Node("Glow", popup->transform(), {0.5f, 0.5f}, {0, 10}, {380, 380}), UISprites::Circle(),
             Color(1, 0.85f, 0.3f, 0.35f));
    ui.treasurePopupIcon =
        AddImage(Node("Icon", popup->transform(), {0.5f, 0.5f}, {0, 10}, {300, 300}), nullptr, kWhite);
    AddText(Node("About", popup->transform(), {0.5f, 0}, {0, 90}, {600, 70}), "A new tool skin, worn now", 40,
            kMuted);
    // The button is on the full-screen group, so a press beside the card closes the pop-up as
    // well.
    popupGroup->AddComponent<Button>()->onClick.AddListener(r, [r] { r->ClosePopup(); });
    popupGroup->SetActive(false);

    // Each row gives the amount twice, in the name and as the number. Change both together.
    options.chestTreasures = {{"Coins 25", GameIcons::Get(GameIcons::Icon::Coin), 25},
                              {"Coins 50", GameIcons::Get(GameIcons::Icon::Coin), 50},
                              {"Coins 75", GameIcons::Get(GameIcons::Icon::Coin), 75},
                              {"Coins 100", GameIcons::Get(GameIcons::Icon::Coin), 100},
                              {"Coins 150", GameIcons::Get(GameIcons::Icon::Coin), 150}};
    r->Bind(std::move(ui), std::move(options));
    return r;
}

// ---- the gifts -------------------------------------------------------------------------------

template <class G>
G* BuildGift(Transform* canvas, const std::string& name, const std::string& title) {
    // One layout for both gift screens. G decides what the gift holds and how it behaves; the
    // widgets and options are those of UIGift in either case. The name also goes into the names of
    // the particle effects, so the two screens' effects stay apart.
    auto* g = Screen<G>(name, canvas);
    UIGift::Widgets ui;
    UIGift::Options options;
    ui.group = g->canvas;
    Transform* t = g->transform();
    AddImage(Fill("Dim", t), UISprites::Square(), Color(0.03f, 0.1f, 0.22f, 0.96f));
    ui.header = Label("Title", t, {0.5f, 0.86f}, {0, 0}, {960, 160}, title, 96, kWhite);

    // The box: its first child's first child holds the lid and the ribbon, which fly off as it opens.
    GameObject* box = Node("Gift", t, {0.5f, 0.4f}, {0, 0}, {200, 200});
    ui.gift = box->transform();
    // Box must stay the first child of Gift, and Pieces the first child of Box, since the opening
    // finds the flying parts by that path. A node added ahead of either would be taken for it.
    GameObject* body = Node("Box", box->transform(), {0.5f, 0.5f}, {0, 0}, {200, 200});
    GameObject* pieces = Node("Pieces", body->transform(), {0.5f, 0.5f}, {0, 0}, {200, 200});
    AddImage(Node("Base", pieces->transform(), {0.5f, 0.5f}, {0, -25}, {160, 120}),
             UISprites::RoundedRect(16), Color::FromHex("#E23E3A"), true);
    AddImage(Node("Ribbon", pieces->transform(), {0.5f, 0.5f}, {0, -25}, {28, 120}), UISprites::Square(),
             Color::FromHex("#FFD23F"));
    GameObject* lid = Node("Lid", pieces->transform(), {0.5f, 0.5f}, {0, 50}, {190, 44});
    AddImage(lid, UISprites::RoundedRect(16), Color::FromHex("#FF6B66"), true);
    AddImage(Node("Bow", lid->transform(), {0.5f, 1}, {0, 16}, {80, 50}), UISprites::Circle(),
             Color::FromHex("#FFD23F"));

    // A burst as the box opens, and a sparkle round it while it waits.
    ui.openGiftFX = UiParticles::Make(name + " Open");
    UiParticles::Confetti(ui.openGiftFX.get());
    UiParticles::Place(ui.openGiftFX.get(), Rt(box));
    ui.itemFX = UiParticles::Make(name + " Sparkle");
    UiParticles::Sparkle(ui.itemFX.get());
    UiParticles::Place(ui.itemFX.get(), Rt(box));

    // The content: rays, the prize, its amount or name.
    GameObject* content = Node("Treasure", t, {0.5f, 0.66f}, {0, 0}, {400, 400});
    ui.treasureCanvas = content->AddComponent<CanvasGroup>();
    // The treasure is larger than its own rect because of the rays, and lies near the buttons and
    // the box; it must not catch their presses.
    ui.treasureCanvas->blocksRaycasts = false;
    GameObject* rays = Node("Rays", content->transform(), {0.5f, 0.5f}, {0, 0}, {760, 760});
    // Each bar runs through the centre and so shows as two rays. Twelve bars turned by 0, 15, up
    // to 165 degrees therefore give 24 rays round the full circle; going on to 360 would lay bars
    // on top of each other.
    for (int i = 0; i < 12; ++i) {
        GameObject* ray = Node("Ray", rays->transform(), {0.5f, 0.5f}, {0, 0}, {36, 760});
        AddImage(ray, UISprites::RoundedRect(16), Color(1, 0.9f, 0.45f, 0.22f), true)->raycastTarget = false;
        ray->transform()->set_localRotation(Quaternion::Euler(0, 0, static_cast<float>(i) * 15));
    }
    ui.rays = Rt(rays);
    AddImage(Node("Glow", content->transform(), {0.5f, 0.5f}, {0, 0}, {300, 300}), UISprites::Circle(),
             Color(1, 1, 1, 0.25f));
    ui.treasureIcon =
        AddImage(Node("Icon", content->transform(), {0.5f, 0.5f}, {0, 0}, {240, 240}), nullptr, kWhite);
    // In the same place as the icon, with a group of its own, so the coins and a skin's picture
    // can be shown one without the other.
    GameObject* amount = Node("Amount", content->transform(), {0.5f, 0.5f}, {0, -10}, {400, 160});
    ui.rubiesCountGroup = amount->AddComponent<CanvasGroup>();
    ui.RubiesIcon = AddImage(Node("Coin", amount->transform(), {0, 0.5f}, {70, 0}, {130, 130}),
                             GameIcons::Get(GameIcons::Icon::Coin), kWhite);
    ui.rubiesText =
        AddText(Node("Count", amount->transform(), {0.5f, 0.5f}, {60, 0}, {270, 150}), "+0", 100, kGold);
    // Hung from the screen and not from the treasure, so it fades by itself. The underscore keeps
    // it apart from the function's name argument.
    GameObject* name_ = Node("Name", t, {0.5f, 0.66f}, {0, -250}, {900, 110});
    ui.treasureTextCanvas = name_->AddComponent<CanvasGroup>();
    ui.treasureNameText = AddText(name_, "", 70, kWhite);

    GameObject* buttons = Node("Buttons", t, {0.5f, 0}, {0, 260}, {900, 360});
    ui.buttonCanvas = buttons->AddComponent<CanvasGroup>();
    UIPerfectButton* open = CtaButton("Open", buttons->transform(), {0.5f, 1}, {0, -90}, {600, 170}, kPlay,
                                      "OPEN", UISprites::GetIcon(UISprites::Icon::Video));
    // The screen starts the button's animation when its turn comes; it must not play while the
    // gift is still arriving.
    open->playOnAwake = false;
    open->button->onClick.AddListener(g, [g] { g->WatchAD(); });
    ui.adButton = open;
    Text* no =
        Label("No Thanks", buttons->transform(), {0.5f, 0}, {0, 60}, {500, 90}, "No thanks", 54, kWhite);
    no->gameObject()->AddComponent<Button>()->onClick.AddListener(g, [g] { g->Hide(); });
    ui.noThanks = no;
    options.showDelay = 0.6f;
    g->Bind(std::move(ui), options);
    return g;
}

// ---- worn skins on the boat ------------------------------------------------------------------

struct Worn {
    // The boat last given to DressPlayer. It may be gone by the time it is needed, so each use
    // checks it for null first.
    Ref<Boat> boat;
    // The roots made by Mount, one for each tool shown. Redress owns them: it removes these and
    // makes new ones.
    std::vector<Ref<GameObject>> parts;
    EventToken token;
};

// The single record for the whole process, made at first use and emptied by the statics reset at
// the end of the document.
Worn& PlayerWorn() {
    static Worn worn;
    return worn;
}

// The gifts opened in this process: every other one shows a tool skin.
int giftTurn = 0;

// The material of one colour, named by its bytes so every boat and level shares it.
std::shared_ptr<Material> ToolMaterial(Color c) {
    // Clamps a channel and rounds it to a byte. The dark wood (0.45, 0.26, 0.12) gives 115, 66 and
    // 31, so its material is named "Tool 115 66 31". Colours that round to the same bytes share
    // one material.
    auto byte = [](float v) {
        return std::to_string(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f));
    };
    return RaceMaterials::Colored("Tool " + byte(c.r) + " " + byte(c.g) + " " + byte(c.b), c, 0.4f);
}

// Makes one coloured mesh of a tool. Position and angles are relative to the tool's root, so
// moving or scaling the root carries the pieces along.
GameObject* Piece(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh, Color color,
                  Vector3 position, Vector3 euler = {}) {
    GameObject* go = GameObject::Create(name, parent);
    // A new object does not take over its parent's layer here, and cameras pick what they draw by
    // layer, so it is copied.
    go->set_layer(parent->gameObject()->layer());
    go->transform()->set_localPosition(position);
    go->transform()->set_localRotation(Quaternion::Euler(euler));
    go->AddComponent<MeshFilter>()->set_sharedMesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->set_sharedMaterials({ToolMaterial(color)});
    return go;
}

// A tool skin on the hull: the flag on the stern, the lamp and the horn on the bow, in its colours.
GameObject* Mount(Transform* hull, const ToolLook& look, const ToolLook::Skin& skin) {
    // The root carries the place on the hull and the pieces are laid out around it. Returns the
    // root, which the caller must keep to be able to remove it, or null for a mount without a
    // model.
    GameObject* root = GameObject::Create("Tool " + look.tool, hull);
    root->set_layer(hull->gameObject()->layer());
    Transform* r = root->transform();
    if (look.mount == "flag") {
        // Forward is +z: the flag stands at -0.8 and the lamp and horn at about +0.7. Those two
        // sit on either side of the middle, at x -0.22 and 0.22, so they can be worn together.
        r->set_localPosition({0.3f, 0.25f, -0.8f});
        // Smaller than life: at full size the pole rose through the middle of the racing view.
        r->set_localScale(Vector3::one() * 0.6f);
        Piece("Pole", r, MeshBuilder::Cylinder(0.025f, 1.0f, 8), kWoodDark, {0, 0.5f, 0});
        // 0.46 long around z = -0.23, so it starts at the pole (z = 0) and trails back to -0.46.
        Piece("Pennant", r, MeshBuilder::Box({0.02f, 0.26f, 0.46f}), skin.main, {0, 0.86f, -0.23f});
        // Slightly thicker than the pennant, 0.025 against 0.02, so it stands out by 0.0025 on
        // both sides. At equal thickness the two surfaces would coincide and flicker.
        Piece("Stripe", r, MeshBuilder::Box({0.025f, 0.07f, 0.3f}), skin.accent, {0, 0.86f, -0.17f});
        Piece("Knob", r, MeshBuilder::Sphere(0.045f, 8, 6), kGold, {0, 1.02f, 0});
    } else if (look.mount == "lamp") {
        r->set_localPosition({-0.22f, 0.3f, 0.75f});
        // The lamp's parts overlap to leave no gaps: the post reaches from 0 to 0.3, the glass
        // (radius 0.12 around 0.38) from 0.26 to 0.5, and the cap is centred on 0.5.
        Piece("Post", r, MeshBuilder::Cylinder(0.03f, 0.3f, 8), skin.accent, {0, 0.15f, 0});
        Piece("Glass", r, MeshBuilder::Sphere(0.12f, 12, 8), skin.main, {0, 0.38f, 0});
        Piece("Cap", r, MeshBuilder::Cylinder(0.08f, 0.05f, 10), skin.accent, {0, 0.5f, 0});
    } else if (look.mount == "horn") {
        r->set_localPosition({0.22f, 0.3f, 0.7f});
        // The horn's pieces are built upright; 90 degrees about x lays them along z, with the bell
        // and its rim towards the front.
        Piece("Tube", r, MeshBuilder::Capsule(0.05f, 0.36f, 8), skin.main, {0, 0.1f, 0}, {90, 0, 0});
        Piece("Bell", r, MeshBuilder::Cylinder(0.11f, 0.08f, 12), skin.main, {0, 0.1f, 0.2f}, {90, 0, 0});
        Piece("Rim", r, MeshBuilder::Cylinder(0.125f, 0.03f, 12), skin.accent, {0, 0.1f, 0.25f}, {90, 0, 0});
    } else {
        // The root is already on the hull by now, so it is taken away again before null is
        // returned; otherwise an empty node would be left at each dressing.
        GameObject::DestroyImmediate(root);
        return nullptr;
    }
    return root;
}

// Strips the boat and dresses it again from the skins now worn. Starting afresh means it can be
// called at any time and as often as needed without parts piling up.
void Redress() {
    Worn& worn = PlayerWorn();
    for (Ref<GameObject>& part : worn.parts)
        if (part) GameObject::DestroyImmediate(part.get());
    // Cleared before the early return below, so without a boat, its model or the tools screen the
    // list is empty and holds no dead parts.
    worn.parts.clear();
    Boat* boat = worn.boat.get();
    UITools* tools = UITools::Live();
    BoatLook* drawn = boat ? boat->look.get() : nullptr;
    // Not an error: the boat may come before the screen or the other way round. The next
    // DressPlayer or change of skins tries again.
    if (!drawn || !drawn->curBoat || !tools) return;
    for (const auto& [toolName, skinName] : tools->WornSkins()) {
        const UIToolObject* tool = tools->GetTool(toolName);
        // A skin may be noted as worn for a tool that is still locked; it shows once the tool
        // opens.
        if (!tool || !tool->unlocked) continue;
        // The collection holds names and states, the catalogue holds colours and mounts. The names
        // are the one link between them, so a worn skin whose name is no longer in the catalogue
        // is passed over.
        for (const ToolLook& look : Catalogue()) {
            if (look.tool != toolName) continue;
            for (const ToolLook::Skin& skin : look.skins)
                if (skin.name == skinName)
                    if (GameObject* part = Mount(drawn->curBoat->transform(), look, skin))
                        worn.parts.emplace_back(part);
        }
    }
}

// One call of `done`, from whichever event comes first.
std::function<void()> Once(std::function<void()> done) {
    // Held by a shared pointer because a std::function may be copied: all copies then see the same
    // pending call, and the first to run uses it up for the others.
    auto pending = std::make_shared<std::function<void()>>(std::move(done));
    return [pending] {
        // Empty once used, and empty from the start when the caller gave no function, so a null
        // done is fine here.
        if (!*pending) return;
        // Taken out and cleared before it runs. If the call leads back here, it finds nothing
        // pending and does not run twice.
        std::function<void()> call = std::move(*pending);
        *pending = nullptr;
        call();
    };
}

// Read from the assets when first asked for.
std::optional<std::vector<ToolLook>>& CatalogueSlot() {
    // An empty optional means not read yet, which is different from a list that was read.
    static std::optional<std::vector<ToolLook>> catalogue;
    return catalogue;
}

}  // namespace

// Reads on the first call and gives the same list from then on. The reference holds until the
// statics reset empties the slot, so don't keep it beyond that.
const std::vector<ToolLook>& Catalogue() {
    std::optional<std::vector<ToolLook>>& catalogue = CatalogueSlot();
    if (!catalogue) catalogue = ReadCatalogue();
    return *catalogue;
}

// Turns the catalogue's looks into the objects the tools screen keeps, with the starting state of
// a new player. Names are copied unchanged, since Redress later matches them against the
// catalogue.
std::vector<std::shared_ptr<UIToolObject>> BuildTools(const std::vector<ToolLook>& looks) {
    std::vector<std::shared_ptr<UIToolObject>> tools;
    for (const ToolLook& look : looks) {
        auto tool = std::make_shared<UIToolObject>();
        tool->name = look.tool;
        tool->unlocked = look.unlocked;
        tool->unlockDay = look.unlockDay;
        for (size_t i = 0; i < look.skins.size(); ++i) {
            const ToolLook::Skin& s = look.skins[i];
            auto skin = std::make_shared<UIToolObject::UISkinInfo>();
            skin->skinName = s.name;
            skin->icon = ToolIcon(look.tool + " " + s.name, look.mount, s.main, s.accent);
            // Made from fixed greys, so all skins of a tool share the same locked look; the name
            // still differs by skin.
            skin->lockedIcon = ToolIcon(look.tool + " " + s.name + " locked", look.mount, kSilhouette,
                                        Color(0.45f, 0.5f, 0.6f, 1));
            // The first skin comes with the tool. This holds for a locked tool as well, so it has
            // something to wear on the day it opens.
            skin->unlocked = i == 0;
            tool->toolUpgrades.push_back(skin);
        }
        tools.push_back(tool);
    }
    return tools;
}

// Makes the screens once for a scene, and the order matters: particles before the chests and gifts
// that ask for effects, then the screens from the lowest layer up, then the collection. The start
// screen and the manager may both be null.
void Build(UIManager* manager, Transform* canvas, Transform* startScreen) {
    UiParticles::Build(canvas);
    // The keys bar first: every full screen built after it covers it.
    UIKeys* keys = BuildKeys(canvas);
    // Today counts before the collection reads the days (and the screen says how many).
    const int daysPlayed = HC::Core::PlayDays::CountToday();
    // The order from here on is the drawing order: the gifts come last and lie over the tools
    // screen and the chest room.
    UITools* tools = BuildToolsScreen(canvas, startScreen, daysPlayed);
    UIChestRoom* room = BuildChestRoom(canvas);
    // OpenGift and ShownGift ask for the plain gift by the name "UIGift", so the name here must
    // stay the same.
    UIGift* gift = BuildGift<UIGift>(canvas, "UIGift", "FREE GIFT");
    UIExposedGift* exposed = BuildGift<UIExposedGift>(canvas, "UIExposedGift", "SURPRISE GIFT");
    // Without a manager the screens are still built, but are listed nowhere.
    if (manager)
        for (UIScreen* s : std::initializer_list<UIScreen*>{tools, keys, room, gift, exposed})
            manager->modules.emplace_back(s);

    // Loaded with the scene, before a gift or the chest room asks for a random skin.
    tools->SetTools(ToolScreens::BuildTools(Catalogue()));
    // Needs the tools set just above. The listener is added after it, so loading by itself does
    // not dress a boat; DressPlayer does that when there is one.
    tools->Initialize();
    tools->onSkinsChanged.Add(tools, [] { Redress(); });

    // The held keys show over the start screen and after the race, never during it.
    if (HC::Core::User* user = HC::Core::User::instance.get()) {
        // The keys screen is named as the owner of both listeners. Without a user neither is
        // added, and the bar is shown and hidden just by the steps after a race.
        user->onGameInit.Add(keys, [keys] { keys->Show(); });
        user->onGameRunned.Add(keys, [keys] { keys->Hide(); });
    }
}

// Makes this the player's boat and puts the worn skins on it. The parts on the boat before are
// removed first; null leaves no boat dressed.
void DressPlayer(Boat* boat) {
    PlayerWorn().boat = boat;
    Redress();
}

// The names of the parts now on the boat, such as "Tool Flag", as Mount names them. Empty for null
// and for a boat that is not the one dressed.
std::vector<std::string> WornDecorations(Boat* boat) {
    std::vector<std::string> out;
    if (!boat || PlayerWorn().boat.get() != boat) return out;
    for (const Ref<GameObject>& part : PlayerWorn().parts)
        if (part) out.push_back(part->name);
    return out;
}

// Shows the bar and sends the keys won in the race flying to it from the boat. Returns how long
// the flight takes, which the caller waits out before going on; 0 without a keys bar.
float AcceptRaceKeys() {
    UIKeys* keys = UIKeys::Live();
    if (!keys) return 0;
    keys->Show();
    Vector3 from;
    // Without a boat the keys start from the default position instead.
    if (Boat* boat = PlayerWorn().boat.get()) from = boat->transform()->position();
    return keys->AcceptTemporalKeysFlying(from);
}

// Needs both: keys enough by the bar's own count, and a room to spend them in.
bool ChestRoomDue() {
    UIKeys* keys = UIKeys::Live();
    return keys && keys->ChestRoomDue() && UIChestRoom::Live();
}

// Opens the room and calls done when it closes. Without a room done is called at once, so whoever
// waits for it is not left hanging; done may be null.
void OpenChestRoom(std::function<void()> done) {
    UIChestRoom* room = UIChestRoom::Live();
    if (!room) {
        if (done) done();
        return;
    }
    // Added before the room opens, so a close that follows at once is still heard.
    room->onChestRoomClose.AddOnce(room, Once(std::move(done)));
    room->OpenChestRoom(nullptr);
}

// Shows one of the two gifts and calls done when it closes, or straight away when there is no
// manager or no such gift.
void OpenGift(bool exposed, std::function<void()> done) {
    UIManager* m = UIManager::instance.get();
    UIGift* gift = nullptr;
    // An exposed gift is a UIGift too, so the type alone would not tell which is meant; the plain
    // one is asked for by name.
    if (m) gift = exposed ? m->GetModuleDirect<UIExposedGift>() : m->GetModuleDirect<UIGift>("UIGift");
    if (!gift) {
        if (done) done();
        return;
    }
    gift->onGiftClose.AddOnce(gift, Once(std::move(done)));
    // Switching the object on is what starts the gift, so the listener above has to be in place
    // first.
    gift->gameObject()->SetActive(true);
}

namespace {

// A "No thanks" link once it has faded in.
bool PressLink(Text* link) {
    // Below an alpha of 0.45 the link is still fading in and counts as not there, so it can't be
    // pressed before a player could see it. Returns false for a missing or hidden link too.
    if (!link || !link->gameObject()->activeInHierarchy() || link->color.a < 0.45f) return false;
    return PressIfReady(link->GetComponent<Button>());
}

// A key opens one closed chest, picked at random as a person would.
bool OpenAChestWithAKey(UIChestRoom* r) {
    // Gives false without touching anything while the room is busy, when no key is left or when no
    // chest is closed, so the callers can try something else.
    if (!r->ready() || r->collectedKeys() <= 0) return false;
    std::vector<UIChest*> closed = r->ClosedChests();
    if (closed.empty()) return false;
    // The upper end is not included: with 4 chests closed the pick is 0 to 3. The check for an
    // empty list above has to come first, as there would be no valid index.
    closed[static_cast<size_t>(Random::Range(0, static_cast<int>(closed.size())))]->OpenChest();
    return true;
}

// The gift on screen, the exposed one first, or null for neither. The gift steps use it because
// they don't keep which of the two was opened.
UIGift* ShownGift() {
    UIManager* m = UIManager::instance.get();
    if (!m) return nullptr;
    if (UIGift* g = m->GetModuleDirect<UIExposedGift>(); g && g->gameObject()->activeSelf()) return g;
    if (UIGift* g = m->GetModuleDirect<UIGift>("UIGift"); g && g->gameObject()->activeSelf()) return g;
    return nullptr;
}

}  // namespace

// Registers what may follow a race: the keys flying in, the chest room, then a gift. In each step
// open must lead to done being called, or the flow stays on that step; take presses the offer,
// skip turns it down, and both return whether something was pressed.
void RegisterSteps(UIMetaFlow* flow) {
    if (!flow) return;
    UIMetaFlow::Step keys;
    keys.name = "keys";
    keys.screen = false;
    // Due while there are keys won in the race that have not yet been added to the bar.
    keys.isDue = [](int) {
        UIKeys* k = UIKeys::Live();
        return k && k->temporalKeys() > 0;
    };
    keys.open = [](std::function<void()> done) {
        // The flight time comes back from the bar: if it takes 1.2 seconds, the bar leaves and
        // done is called after 2.0.
        const float seconds = AcceptRaceKeys();
        // The bar stays a moment with its new keys, then leaves the screen to what follows.
        Tweens::DelayedCall(
            seconds + 0.8f,
            [done] {
                // Looked up again, because the bar may have gone during the wait; done is called
                // in either case.
                if (UIKeys* k = UIKeys::Live()) k->Hide();
                done();
            },
            true);
    };
    // Nothing to press: the keys fly in by themselves.
    keys.take = [] { return false; };
    keys.skip = [] { return false; };
    flow->Register(keys);

    UIMetaFlow::Step room;
    room.name = "chest_room";
    room.rewardScreen = true;
    room.isDue = [](int) { return ChestRoomDue(); };
    room.open = [](std::function<void()> done) {
        // The room shows its own row of keys, so the bar is put away first.
        if (UIKeys* k = UIKeys::Live()) k->Hide();
        OpenChestRoom(std::move(done));
    };
    room.take = [] {
        UIChestRoom* r = UIChestRoom::Live();
        if (!r || !r->isOpen()) return false;
        // Held keys are used up first; the button for more keys is tried when no chest could be
        // opened.
        if (OpenAChestWithAKey(r)) return true;
        UIPerfectButton* more = r->widgets().GetKeyAD.get();
        return more && PressIfReady(more->button.get());
    };
    // Left to the room, which knows whether its pop-up is open; the index of the pressed button is
    // not used.
    room.confirm = [](int) {
        UIChestRoom* r = UIChestRoom::Live();
        return r && r->Confirm();
    };
    // The keys in hand are the player's own, not an offer: they are spent before "No thanks" shows.
    room.skip = [] {
        UIChestRoom* r = UIChestRoom::Live();
        if (!r || !r->isOpen()) return false;
        // The link is tried when no key could open a chest, thanks to the short circuit of ||.
        return OpenAChestWithAKey(r) || PressLink(r->widgets().noThanksText.get());
    };
    flow->Register(room);

    UIMetaFlow::Step gift;
    gift.name = "gift";
    gift.rewardScreen = true;
    gift.open = [](std::function<void()> done) {
        if (UIKeys* k = UIKeys::Live()) k->Hide();
        // Every other gift shows a tool skin while one is left to win.
        UITools* tools = UITools::Live();
        // The turn counts up on each gift, whichever kind is shown: turns 0, 2, 4 may show a skin,
        // turns 1, 3, 5 are plain. GetRandomSkin comes last so that odd turns make no draw at all.
        // On an even turn with no skin left to win, the plain gift is shown.
        const bool exposed = (giftTurn++ % 2 == 0) && tools && tools->GetRandomSkin();
        OpenGift(exposed, std::move(done));
    };
    gift.take = [] {
        UIGift* g = ShownGift();
        // A gift that is already opening offers nothing to press, so a second press can't start it
        // again.
        UIPerfectButton* open = g && !g->opening() ? g->widgets().adButton.get() : nullptr;
        return open && PressIfReady(open->button.get());
    };
    gift.skip = [] {
        UIGift* g = ShownGift();
        return g && !g->opening() && PressLink(g->widgets().noThanks.get());
    };
    // Copies of the two functions, since the local step is gone when this runs. Index 0 is the
    // open button, anything else is "No thanks".
    gift.confirm = [take = gift.take, skip = gift.skip](int pressed) {
        return pressed == 0 ? take() : skip();
    };
    flow->Register(gift);
}

}  // namespace ToolScreens

namespace {
// The gifts' turn counts from the first gift of a fresh process: a gift's turn decides whether it draws a
// tool skin, and that draw moves the shared generator under the bots that race on after the finish.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("ToolScreens", engine::Statics::Order::Game, [] {
        ToolScreens::giftTurn = 0;
        // The next call to Catalogue reads the file again; references handed out before are no
        // longer valid.
        ToolScreens::CatalogueSlot().reset();
        ToolScreens::PlayerWorn().token.Remove();
        // Forgets the boat and the parts without destroying them, so nothing from before the reset
        // is taken for the player's boat afterwards.
        ToolScreens::PlayerWorn() = ToolScreens::Worn();
    });
}  // namespace
