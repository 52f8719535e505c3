/*
 * Assembles a whole canvas hierarchy from a few small helpers: Rect and Stretch create and place
 * an object, Img and Label put a graphic on it, and MakeButton combines them. BuildSampleScreen
 * calls them from back to front, because later siblings are drawn over earlier ones, so reordering
 * calls changes the picture. Most sizes are fixed canvas units, and the parts of the panel hang
 * from its top edge by negative y offsets. The caller gets back pointers to the elements it may
 * want to inspect or drive.
 */
#pragma once
// The sample screen: a reward panel with a title banner, a picture, a filled bar, three buttons and a
// toggle, over the sky gradient. Built for the offscreen screenshot and the drawing test.
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UISprites.hpp"

namespace ui_sample {

using namespace engine;
using namespace engine::ui;

// Plain pointers into the built hierarchy; the struct frees nothing, so they are usable just as
// long as the objects exist.
struct SampleScreen {
    Canvas* canvas = nullptr;
    Image* panel = nullptr;
    Image* fill = nullptr;
    Slider* bar = nullptr;
    Button* claim = nullptr;
    Button* home = nullptr;
    Button* retry = nullptr;
    Toggle* toggle = nullptr;
    Text* title = nullptr;
};

// Both anchors share one point, so `size` is the real size and `pos` is the distance from that
// point to the pivot.
inline RectTransform* Rect(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                           Vector2 pivot = {0.5f, 0.5f}) {
    auto* rt = GameObject::Create<RectTransform>(name, parent)->transformAs<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->set_pivot(pivot);
    rt->set_anchoredPosition(pos);
    rt->set_sizeDelta(size);
    return rt;
}

// Anchors to the parent's corners and so follows its size. The upper offset is negated because it
// is measured from the upper right corner: an inset of 8 in a 660x64 bar leaves 644x48.
inline RectTransform* Stretch(const char* name, Transform* parent, float inset = 0) {
    auto* rt = GameObject::Create<RectTransform>(name, parent)->transformAs<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->set_offsetMin({inset, inset});
    rt->set_offsetMax({-inset, -inset});
    return rt;
}

inline Image* Img(RectTransform* rt, std::shared_ptr<Sprite> s, Color c,
                  Image::Type type = Image::Type::Simple) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = std::move(s);
    img->color = c;
    img->type = type;
    return img;
}

inline Text* Label(RectTransform* rt, const std::string& s, int size, Color c,
                   TextAnchor a = TextAnchor::MiddleCenter) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = a;
    return t;
}

// A rounded button with a soft shadow under it, a face colour and an optional icon and caption.
inline Button* MakeButton(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                          Color face, std::shared_ptr<Sprite> icon, const std::string& caption,
                          int radius = 48) {
    // The shadow and the lip are siblings of the face, created before it to be drawn under it.
    // Moving or hiding the returned button therefore leaves them where they are.
    auto* shadow = Rect("Shadow", parent, anchor, pos + Vector2(0, -14), size + Vector2(44, 44));
    // The shadow reaches 22 units past the face at the sides, and must not take presses there.
    Img(shadow, UISprites::SoftShadow(), Color(0.05f, 0.15f, 0.3f, 0.35f), Image::Type::Sliced)
        ->raycastTarget = false;
    // The lip: a darker copy under the face, lower down, gives the button its thickness.
    Img(Rect("Lip", parent, anchor, pos + Vector2(0, -10), size), UISprites::RoundedRect(radius),
        face * Color(0.78f, 0.78f, 0.78f, 1), Image::Type::Sliced)
        ->raycastTarget = false;
    auto* rt = Rect(name, parent, anchor, pos, size);
    Image* img = Img(rt, UISprites::RoundedRect(radius), face, Image::Type::Sliced);
    // Hangs from the face's top edge, 10 units down and 18 in from each side; on a 150-unit high
    // button it is 54 high.
    auto* shine = Rect("Shine", rt, {0.5f, 1}, {0, -10}, {size.x - 36, size.y * 0.36f}, {0.5f, 1});
    Img(shine, UISprites::RoundedRect(32), Color(1, 1, 1, 0.18f), Image::Type::Sliced)->raycastTarget = false;
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    float iconSize = size.y * 0.62f;
    // An icon alone sits in the centre; with a caption it moves to the left edge. A null icon adds
    // nothing, and the caption then has the full width.
    if (icon && caption.empty()) {
        Img(Rect("Icon", rt, {0.5f, 0.5f}, {0, 2}, {iconSize, iconSize}), icon, Color::white())
            ->preserveAspect = true;
    } else if (icon) {
        Img(Rect("Icon", rt, {0, 0.5f}, {40 + iconSize * 0.5f, 2}, {iconSize, iconSize}), icon,
            Color::white())
            ->preserveAspect = true;
    }
    if (!caption.empty()) {
        auto* lr = Stretch("Caption", rt);
        // Starts the caption where the icon ends: for a height of 150 the icon is 93 wide and
        // spans 40 to 133.
        if (icon) lr->set_offsetMin({40 + iconSize, 0});
        Text* t = Label(lr, caption, static_cast<int>(size.y * 0.36f), Color::white());
        auto* sh = t->gameObject()->AddComponent<Shadow>();
        sh->effectColor = Color(0, 0, 0, 0.25f);
        sh->effectDistance = {0, -4};
    }
    return b;
}

inline SampleScreen BuildSampleScreen() {
    SampleScreen s;
    auto* go = GameObject::Create<RectTransform>("Canvas");
    s.canvas = go->AddComponent<Canvas>();
    go->AddComponent<CanvasScaler>();
    Transform* root = go->transform();

    Img(Stretch("Sky", root), UISprites::Gradient(Color::FromHex("#3FB6F2"), Color::FromHex("#E6F8FF")),
        Color::white());

    // Money counter, top right.
    auto* money = Rect("Money", root, {1, 1}, {-40, -50}, {330, 96}, {1, 1});
    Img(money, UISprites::RoundedRect(48), Color(0.1f, 0.25f, 0.45f, 0.35f), Image::Type::Sliced);
    Img(Rect("Star", money, {0, 0.5f}, {48, 0}, {100, 100}), UISprites::GetIcon(UISprites::Icon::Star),
        Color::white());
    auto* mt = Stretch("Amount", money);
    // Clears the star, which spans -2 to 98 in the counter's own width.
    mt->set_offsetMin({100, 0});
    mt->set_offsetMax({-24, 0});
    Label(mt, "1 250", 50, Color::white(), TextAnchor::MiddleRight);

    // The panel and its shadow; everything on it is placed from its top edge.
    Img(Rect("PanelShadow", root, {0.5f, 0.5f}, {0, -40}, {900, 1310}), UISprites::SoftShadow(),
        Color(0.05f, 0.2f, 0.4f, 0.3f), Image::Type::Sliced);
    // Its shadow is larger and lower, so it shows 45 units below the panel, 20 at each side and 5
    // above.
    auto* panelRt = Rect("Panel", root, {0.5f, 0.5f}, {0, -20}, {860, 1260});
    s.panel = Img(panelRt, UISprites::RoundedRect(48), Color::white(), Image::Type::Sliced);
    const Vector2 top{0.5f, 1};

    // Title banner across the panel's top edge, with a darker lip under it.
    Img(Rect("BannerLip", panelRt, top, {0, 0}, {700, 150}), UISprites::RoundedRect(48),
        Color::FromHex("#D97A0C"), Image::Type::Sliced);
    // Sits 10 units higher than the equally large lip, which leaves a 10-unit strip of the lip
    // visible below.
    auto* banner = Rect("Banner", panelRt, top, {0, 10}, {700, 150});
    Img(banner, UISprites::RoundedRect(48), Color::FromHex("#FF9F1C"), Image::Type::Sliced);
    s.title = Label(Stretch("Title", banner), "LEVEL 12", 78, Color::white());
    auto* tsh = s.title->gameObject()->AddComponent<Shadow>();
    tsh->effectColor = Color(0.6f, 0.3f, 0, 0.5f);
    tsh->effectDistance = {0, -5};

    // Both visible parts carry their own colour tag, so the white base colour is not seen.
    Label(Rect("Subtitle", panelRt, top, {0, -150}, {760, 80}),
          "<color=#2B3A55>You won a</color> <color=#FF6FB5>star!</color>", 54, Color::white());

    // The picture: a star on a disc, inside a countdown ring filled to 70%.
    auto* disc = Rect("Disc", panelRt, top, {0, -430}, {360, 360});
    auto* track = Rect("RingTrack", panelRt, top, {0, -430}, {410, 410});
    // Puts the track in front of the disc in the sibling order, so it is drawn first. Left after
    // the disc, it would cover the disc's children too, including the timer ring that must lie on
    // top of it.
    track->SetSiblingIndex(disc->GetSiblingIndex());
    Img(track, UISprites::Ring(), Color::FromHex("#E9E1F7"));
    // A child of the disc yet larger than it: 410 against 360, so the ring stands 25 units outside
    // the rim.
    Image* ring = Img(Rect("Timer", disc, {0.5f, 0.5f}, {}, {410, 410}), UISprites::Ring(),
                      Color::FromHex("#9B5DE5"), Image::Type::Filled);
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = Image::Top360;
    // 0.7 of the circle is 252 degrees, counted from the top.
    ring->fillAmount = 0.7f;
    // Adding the disc's image after its child was made does not matter: a parent is drawn before
    // its children either way.
    Img(disc, UISprites::Circle(), Color::FromHex("#E6F8FF"));
    Img(Rect("Prize", disc, {0.5f, 0.5f}, {0, 6}, {250, 250}), UISprites::GetIcon(UISprites::Icon::Star),
        Color::white());
    for (int side : {-1, 1}) {
        auto* st = Rect("Star", panelRt, top, {side * 300.0f, -330}, {120, 120});
        // The left star turns by +14 degrees and the right one by -14, so both lean outwards.
        st->set_localEulerAngles({0, 0, -side * 14.0f});
        Img(st, UISprites::GetIcon(UISprites::Icon::Star), Color::white());
    }

    // The filled bar with its percentage.
    auto* barRt = Rect("Progress", panelRt, top, {0, -685}, {660, 64});
    Img(barRt, UISprites::RoundedRect(32), Color::FromHex("#DDE6EE"), Image::Type::Sliced);
    auto* area = Stretch("FillArea", barRt, 8);
    auto* fillRt = Stretch("Fill", area);
    s.fill = Img(fillRt, UISprites::RoundedRect(32), Color::FromHex("#3BC55A"), Image::Type::Sliced);
    // The fill rect is assigned before the value is set, so the setter has something to size. The
    // bar is for display: it takes no input, and without a transition the disabled state does not
    // alter its look.
    s.bar = barRt->gameObject()->AddComponent<Slider>();
    s.bar->fillRect = fillRt;
    s.bar->interactable = false;
    s.bar->transition = Selectable::Transition::None;
    s.bar->set_value(0.65f);
    // Fixed text, not derived from the slider; change it together with the 0.65 above.
    Label(Stretch("Percent", barRt), "65%", 40, Color::FromHex("#2B3A55"));

    // Buttons: the call to action, then home and next.
    s.claim = MakeButton("Claim", panelRt, top, {0, -830}, {640, 150}, Color::FromHex("#3BC55A"),
                         UISprites::GetIcon(UISprites::Icon::Video), "CLAIM x3");
    // The empty caption selects the centred icon-only layout in MakeButton.
    s.home = MakeButton("Home", panelRt, top, {-150, -1010}, {150, 150}, Color::FromHex("#3A7BFF"),
                        UISprites::GetIcon(UISprites::Icon::Home), "");
    s.retry = MakeButton("Next", panelRt, top, {150, -1010}, {150, 150}, Color::FromHex("#FF6FB5"),
                         UISprites::GetIcon(UISprites::Icon::Play), "");

    // Toggle: a check box with its icon and label.
    auto* row = Rect("VibrationRow", panelRt, top, {0, -1165}, {520, 90});
    auto* box = Rect("Box", row, {0, 0.5f}, {45, 0}, {84, 84});
    Image* boxImg = Img(box, UISprites::RoundedRect(16), Color::FromHex("#DDE6EE"), Image::Type::Sliced);
    Image* check = Img(Rect("Check", box, {0.5f, 0.5f}, {}, {70, 70}),
                       UISprites::GetIcon(UISprites::Icon::Check), Color::FromHex("#3BC55A"));
    // The toggle lives on the box, while the icon and label are children of the row, so pressing
    // those does not reach it. The check mark is assigned before the state is set.
    s.toggle = box->gameObject()->AddComponent<Toggle>();
    s.toggle->targetGraphic = boxImg;
    s.toggle->graphic = check;
    s.toggle->set_isOn(true);
    Img(Rect("VibIcon", row, {0, 0.5f}, {150, 0}, {76, 76}), UISprites::GetIcon(UISprites::Icon::Vibration),
        Color::FromHex("#2B3A55"));
    auto* lab = Stretch("Label", row);
    lab->set_offsetMin({200, 0});
    Label(lab, "Vibration", 50, Color::FromHex("#2B3A55"), TextAnchor::MiddleLeft);
    return s;
}

}  // namespace ui_sample
