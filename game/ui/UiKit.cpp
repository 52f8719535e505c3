/*
 * Builds interface pieces in code. Node and Fill create the rectangles, AddImage and AddText put
 * graphics on them, and Label, Panel and BigButton combine these into finished parts. BigButton
 * also links the face to the shadow that Panel laid beside it, through two small behaviours that
 * keep the shadow in step. PressIfReady presses a button from code under the conditions a player
 * would meet.
 */
#include "game/ui/UiKit.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/ui/UISprites.hpp"

using namespace engine;
using namespace engine::ui;

namespace uikit {

namespace {

// A button's drop shadow lies beside its face (under it in the hierarchy it would be drawn over the
// face), so nothing hides or grows it with the button: a button held back until its moment, or
// popping in from nothing, left a dark slab where it was to come. The shadow follows its face: when
// its screen shows, when the face itself is shown or hidden, and in scale every frame.
class ShadowOfFace : public Behaviour {
public:
    Ref<Transform> face;
    void Follow() {
        Transform* f = face.get();
        auto* image = GetComponent<Image>();
        if (!f || !image) return;
        // The image is switched, not the shadow's object: an inactive object would get no
        // LateUpdate and could not bring itself back.
        image->set_enabled(f->gameObject()->activeSelf());
        transform()->set_localScale(f->localScale());
    }
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

// Passes the face's showing and hiding on at once, without waiting for the shadow's next
// LateUpdate. The reference is assigned only after the component has been added, hence the tests.
class FaceOfShadow : public Behaviour {
public:
    Ref<ShadowOfFace> shadow;
    void OnEnable() override {
        if (shadow) shadow->Follow();
    }
    void OnDisable() override {
        if (shadow) shadow->Follow();
    }
};

}  // namespace

RectTransform* Rt(GameObject* go) {
    return go->transformAs<RectTransform>();
}

GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    RectTransform* r = Rt(go);
    // Both anchors lie on one point, so sizeDelta is the size itself and pos places the centre
    // relative to that point.
    r->set_anchorMin(anchor);
    r->set_anchorMax(anchor);
    r->set_pivot({0.5f, 0.5f});
    r->set_anchoredPosition(pos);
    r->set_sizeDelta(size);
    return go;
}

GameObject* Fill(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    RectTransform* r = Rt(go);
    // The anchors span the whole parent, so a zero sizeDelta means exactly the parent's size, also
    // after it is resized.
    r->set_anchorMin({0, 0});
    r->set_anchorMax({1, 1});
    r->set_sizeDelta({0, 0});
    r->set_anchoredPosition({0, 0});
    return go;
}

Image* AddImage(GameObject* go, std::shared_ptr<Sprite> sprite, Color color, bool sliced) {
    Image* img = go->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    if (sliced) img->type = Image::Type::Sliced;
    return img;
}

Text* AddText(GameObject* go, const std::string& s, int size, Color color, TextAnchor align, bool bold) {
    Text* t = go->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontStyle = bold ? Text::FontStyle::Bold : Text::FontStyle::Normal;
    // Text is neither wrapped nor cut at its rectangle; a caption that is too long runs past the
    // edges.
    t->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    t->verticalOverflow = Text::VerticalWrapMode::Overflow;
    return t;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& s, int fontSize, Color color) {
    Text* t = AddText(Node(name, parent, anchor, pos, size), s, fontSize, color);
    // Big white words float over the bright sky and water: a soft navy drop shadow keeps them readable.
    if (color == kWhite && fontSize >= 32) {
        auto* shadow = t->gameObject()->AddComponent<Shadow>();
        shadow->effectColor = Color(0.04f, 0.16f, 0.32f, 0.55f);
        shadow->effectDistance = Vector2(4, -6);
    }
    return t;
}

Image* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
             Color color, int radius) {
    // Created before the face, so it is the earlier sibling and is drawn beneath it. BigButton
    // relies on this order and on the name's ending. A 400 by 120 panel gets a 440 by 160 shadow,
    // 14 lower.
    GameObject* shadow =
        Node(name + " Shadow", parent, anchor, pos + Vector2(0, -14), size + Vector2(40, 40));
    // The shadow reaches beyond the face and must not catch touches there.
    AddImage(shadow, UISprites::SoftShadow(), kShadow, true)->raycastTarget = false;
    return AddImage(Node(name, parent, anchor, pos, size), UISprites::RoundedRect(radius), color, true);
}

Button* BigButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                  Color color, const std::string& caption, std::shared_ptr<Sprite> icon) {
    Image* face = Panel(name, parent, anchor, pos, size, color);
    GameObject* go = face->gameObject();
    // Finds the shadow as the sibling just before the face and checks its name, so an unrelated
    // neighbour is never tied to the button.
    if (const int at = go->transform()->GetSiblingIndex(); at > 0)
        if (Transform* shadow = parent->GetChild(at - 1); shadow->gameObject()->name == name + " Shadow")
            if (auto* follower = shadow->gameObject()->AddComponent<ShadowOfFace>()) {
                follower->face = go->transform();
                go->AddComponent<FaceOfShadow>()->shadow = follower;
            }
    Button* b = go->AddComponent<Button>();
    b->targetGraphic = face;
    // Everything scales with the height: at 120 the icon is 60, the caption 50 (50.4 cut to a
    // whole number) and the gap 19.2.
    const float iconSize = size.y * 0.5f;
    GameObject* i = nullptr;
    if (icon) {
        i = Node("Icon", go->transform(), {0.5f, 0.5f}, {0, 0}, {iconSize, iconSize});
        AddImage(i, std::move(icon), kWhite)->raycastTarget = false;
    }
    GameObject* label = Fill("Caption", go->transform());
    Text* text = AddText(label, caption, static_cast<int>(size.y * 0.42f), kWhite);
    if (i) IconBeside(i, text, size.y * 0.16f);
    return b;
}

UIIconLabel* IconBeside(GameObject* icon, Text* label, float gap) {
    // The pair sits on the label's parent, which for BigButton is the button itself. Layout is
    // called by hand once icon, label and gap are set.
    auto* pair = label->transform()->parent()->gameObject()->AddComponent<UIIconLabel>();
    pair->icon = Rt(icon);
    pair->label = label;
    pair->gap = gap;
    pair->Layout();
    return pair;
}

bool PressIfReady(engine::ui::Button* b) {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
    // A button still popping in counts as not ready: at scale 0.5 nothing is pressed and the
    // caller gets false, so it can try again later.
    if (b->transform()->localScale().x < 0.99f) return false;
    b->Press();
    return true;
}

}  // namespace uikit
