/*
 * Assembles compound widgets in code: call-to-action buttons, a refusal message, a progress bar,
 * tabs and a pager. Each builder lays out rectangles with the uikit helpers, adds the behaviour
 * that runs the widget, gives it references to the parts and returns it, so callers need not
 * search the tree. The order of creation matters, since later siblings are drawn over earlier
 * ones.
 */
#include "game/ui/WidgetKit.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UISprites.hpp"

using namespace engine;
using namespace engine::ui;

namespace uikit {

namespace {

// The progress widget keeps its points white and tells them apart by sprite; the disc behind each point
// shows the state in colour: green once finished, grey before.
class PointLook : public Behaviour {
public:
    Ref<Image> dot;
    Ref<Image> disc;
    std::shared_ptr<Sprite> complete;
    // Works late in the frame, so the disc follows a sprite or alpha changed during the same
    // frame's updates.
    void LateUpdate() override {
        Image* d = dot.get();
        Image* b = disc.get();
        if (!d || !b) return;
        // Compares sprite pointers, so `complete` has to be the same object the bar uses. The
        // alpha test keeps a point grey while its finished sprite is still more than half clear.
        const bool done = d->sprite == complete && d->color.a > 0.5f;
        b->color = done ? kPlay : Color(0, 0, 0, 0.18f);
    }
};

}  // namespace

// Builds on BigButton and adds two layers for UIPerfectButton to drive: a tilted flare clipped to
// the face, and a flash over the whole button.
UIPerfectButton* CtaButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                           Vector2 size, Color color, const std::string& caption,
                           std::shared_ptr<Sprite> icon) {
    Button* b = BigButton(name, parent, anchor, pos, size, color, caption, std::move(icon));
    GameObject* go = b->gameObject();
    // The shine sits under the caption (drawn first) and inside the rounded corners.
    GameObject* shine = Fill("Shine", go->transform());
    shine->transform()->SetSiblingIndex(0);
    Rt(shine)->set_offsetMin({18, 10});
    Rt(shine)->set_offsetMax({-18, -10});
    shine->AddComponent<RectMask2D>();
    // The strip's centre starts 50 units left of the mask's edge. It is 1.6 times the button's
    // height so that, tilted by 18 degrees, it still reaches past the top and bottom edges.
    GameObject* flareGo = Node("Flare", shine->transform(), {0, 0.5f}, {-50, 0}, {46, size.y * 1.6f});
    flareGo->transform()->set_localEulerAngles({0, 0, -18});
    Image* flare = AddImage(flareGo, UISprites::Square(), Color(1, 1, 1, 0.45f));
    // Decoration over a button must not take raycasts, or it would stand between the press and the
    // button's own image.
    flare->raycastTarget = false;
    // Added after the caption, so it lies over it; with alpha 0 it is invisible until something
    // raises it.
    GameObject* flashGo = Fill("Flash", go->transform());
    Image* flash = AddImage(flashGo, UISprites::RoundedRect(48), Color(1, 1, 1, 0), true);
    flash->raycastTarget = false;
    UIPerfectButton* cta = go->AddComponent<UIPerfectButton>();
    cta->button = b;
    cta->flare = flare;
    cta->flash = flash;
    cta->buttonText = go->GetComponentInChildren<Text>(true);
    return cta;
}

UIPerfectButton* FlatCtaButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                               Vector2 size, Color color, const std::string& caption,
                               std::shared_ptr<Sprite> icon) {
    UIPerfectButton* b = CtaButton(name, parent, anchor, pos, size, color, caption, std::move(icon));
    // The shadow is a separate child of the parent, found by its name alone, so this suffix has to
    // match the one BigButton uses. It is destroyed at once, so a later lookup of the same name
    // cannot find it.
    if (Transform* shadow = parent->Find(name + " Shadow"))
        GameObject::DestroyImmediate(shadow->gameObject());
    return b;
}

// The predicate is moved into the component and kept there, so whatever it captures has to live as
// long as the button does.
UIRefusedPress* NotEnoughCoins(Button* b, std::function<bool()> refuses) {
    GameObject* go = b->gameObject();
    auto* refusal = go->AddComponent<UIRefusedPress>();
    refusal->button = b;
    refusal->refuses = std::move(refuses);
    // Above the button's top edge, over whatever is there for the moment it shows.
    GameObject* tag = Node("Not Enough Coins", go->transform(), {0.5f, 1}, {0, 46}, {470, 72});
    // The message can overlap other controls, so the group lets presses pass through to them.
    auto* group = tag->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    AddImage(tag, UISprites::RoundedRect(32), Color(0.13f, 0.16f, 0.24f, 0.94f), true)->raycastTarget = false;
    Text* text = AddText(Fill("Text", tag->transform()), UIRefusedPress::kNotEnoughCoins, 38, kGold);
    text->raycastTarget = false;
    refusal->message = text;
    refusal->messageGroup = group;
    // Hidden from the start; the component holds the text and the group it needs to show it.
    tag->SetActive(false);
    return refusal;
}

UIProgress* ProgressBar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, float width,
                        int points) {
    GameObject* root = Node(name, parent, anchor, pos, {width, 150});
    UIProgress* bar = root->AddComponent<UIProgress>();
    UIProgress::Widgets ui;
    UIProgress::Options looks;
    // Anchored at the middle and shifted 60 to the left, the track runs from 10 to width - 130,
    // which leaves the last 120 units free for the percentage.
    GameObject* track = Node("Bar", root->transform(), {0.5f, 0}, {-60, 24}, {width - 140, 30});
    AddImage(track, UISprites::RoundedRect(16), Color(0, 0, 0, 0.2f), true);
    GameObject* fill = Fill("Fill", track->transform());
    AddImage(fill, UISprites::RoundedRect(16), kGold, true);
    Slider* slider = track->AddComponent<Slider>();
    slider->fillRect = Rt(fill);
    // The slider is a display: it takes no drags, and without a transition its graphics are not
    // tinted as disabled.
    slider->interactable = false;
    slider->transition = Selectable::Transition::None;
    ui.progressSlider = slider;
    ui.progressText = Label("Percent", root->transform(), {1, 0}, {-60, 24}, {120, 60}, "0%", 40, kInk);
    // Spreads the points over the track's length: a width of 740 with 4 points gives 600 / 3 = 200
    // between centres. A single point has no gap to divide by and stays at 0.
    const float step = points > 1 ? (width - 140) / static_cast<float>(points - 1) : 0;
    // The current point is a pulsing white disc; a finished one a white ring round a green disc with a
    // check; the ones to come a grey disc with a star.
    looks.currentSprite = UISprites::Circle();
    looks.completeSprite = UISprites::Ring();
    looks.completeIcon = UISprites::GetIcon(UISprites::Icon::Check);
    looks.completeScale = 0.9f;
    for (int i = 0; i < points; ++i) {
        GameObject* holder = Node("Point", root->transform(), {0, 1}, {i * step, -50}, {84, 84});
        Image* disc = AddImage(holder, UISprites::Circle(), Color(0, 0, 0, 0.18f));
        disc->raycastTarget = false;
        GameObject* dotGo = Fill("Dot", holder->transform());
        // Starts clear, so PointLook reads the point as unfinished even though it already carries
        // the ring sprite.
        Image* img = AddImage(dotGo, UISprites::Ring(), Color(1, 1, 1, 0));
        img->raycastTarget = false;
        GameObject* iconGo = Node("Icon", holder->transform(), {0.5f, 0.5f}, {0, 0}, {52, 52});
        Image* icon = AddImage(iconGo, UISprites::GetIcon(UISprites::Icon::Star), kWhite);
        icon->raycastTarget = false;
        ui.points.push_back({img, icon});
        auto* look = holder->AddComponent<PointLook>();
        look->dot = img;
        look->disc = disc;
        // Read before `looks` is moved into Bind below, so the bar and this point share one sprite
        // pointer.
        look->complete = looks.completeSprite;
    }
    // Comes last because it hands over the finished list of points; `ui` and `looks` are not to be
    // read after it.
    bar->Bind(std::move(ui), std::move(looks));
    return bar;
}

// Gives each caption two buttons in one place, a plain face and a picked one, with a badge over
// them. UIToggles gets them in parallel lists, so entry i of each list must belong to tab i.
UIToggles* Tabs(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                const std::vector<std::string>& captions) {
    GameObject* root = Node(name, parent, anchor, pos, size);
    UIToggles* tabs = root->AddComponent<UIToggles>();
    const int n = static_cast<int>(captions.size());
    // With no captions the division is skipped and an empty row is returned.
    const float w = n > 0 ? size.x / static_cast<float>(n) : size.x;
    for (int i = 0; i < n; ++i) {
        // The centre of column i, measured from the row's middle: a width of 900 with three
        // captions gives -300, 0 and 300.
        const Vector2 at{(static_cast<float>(i) + 0.5f) * w - size.x * 0.5f, 0};
        Button* off = BigButton(captions[i] + " Tab", root->transform(), {0.5f, 0.5f}, at, {w - 16, size.y},
                                kMuted, captions[i]);
        Button* on = BigButton(captions[i] + " Tab Selected", root->transform(), {0.5f, 0.5f},
                               at + Vector2(0, 6), {w - 10, size.y + 12}, kWarm, captions[i]);
        // Flat, as the shop's tabs: the picked tab's face is shown and hidden over the plain one, and the
        // shadows of one tab lay over the next one's face and darkened it.
        for (Button* b : {off, on})
            if (Transform* shadow = root->transform()->Find(b->gameObject()->name + " Shadow"))
                GameObject::DestroyImmediate(shadow->gameObject());
        // Just the plain face gets a listener, so pressing the tab already picked switches
        // nothing. The index is captured by value, as the loop variable is gone by the time of a
        // press.
        off->onClick.AddListener(tabs, [tabs, i] { tabs->SwitchToggle(i); });
        tabs->notActiveToggle.emplace_back(off->gameObject());
        tabs->activeToggle.emplace_back(on->gameObject());
        // Created after both faces, so it is drawn over whichever one is showing, at the tab's
        // upper right corner.
        GameObject* badge = Node("Badge", root->transform(), {0.5f, 0.5f},
                                 at + Vector2(w * 0.5f - 30, size.y * 0.5f - 6), {52, 52});
        AddImage(badge, UISprites::Circle(), kDanger)->raycastTarget = false;
        AddText(Fill("Mark", badge->transform()), "!", 38, kWhite);
        badge->SetActive(false);
        tabs->togglesNotifications.emplace_back(Rt(badge));
    }
    return tabs;
}

// Lays the pages side by side in a strip behind a clipping window, with one dot per page below it.
// With a width of 800 and three pages the strip is 2400 wide, the page centres lie at 400, 1200
// and 2000, and the strip's resting positions are 0, -800 and -1600.
UIScrollSwipe* Pager(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                     int pageCount, std::vector<Transform*>* pageRoots) {
    GameObject* view = Node(name, parent, anchor, pos, size);
    // A clear image catches the drags anywhere on the window.
    AddImage(view, UISprites::Square(), Color(1, 1, 1, 0));
    view->AddComponent<RectMask2D>();
    GameObject* content = Node("Content", view->transform(), {0, 0.5f}, {0, 0}, {size.x * pageCount, size.y});
    // With the pivot on the left edge, the strip's x is 0 at the first page and falls by one
    // window width for each page after it.
    Rt(content)->set_pivot({0, 0.5f});
    ScrollRect* scroll = view->AddComponent<ScrollRect>();
    scroll->content = Rt(content);
    scroll->vertical = false;
    // The strip stops where a drag leaves it, so no glide of the scroll rect's own works against
    // the page positions given to UIScrollSwipe.
    scroll->inertia = false;
    UIScrollSwipe* snap = view->AddComponent<UIScrollSwipe>();
    snap->scroll = scroll;
    snap->pagesRect = Rt(content);
    // A child of the parent, not of the window: the dots neither scroll with the strip nor get
    // clipped by its mask.
    GameObject* dots = Node("Dots", parent, anchor, pos + Vector2(0, -size.y * 0.5f - 40), {size.x, 40});
    ToggleGroup* group = dots->AddComponent<ToggleGroup>();
    for (int i = 0; i < pageCount; ++i) {
        GameObject* page = Node("Page", content->transform(), {0, 0.5f}, {size.x * (i + 0.5f), 0}, size);
        // The caller fills the pages through this list. It is optional, and pages are appended to
        // whatever it already holds.
        if (pageRoots) pageRoots->push_back(page->transform());
        // Centres the row of dots at 50 units apart: three pages give -50, 0 and 50.
        GameObject* dot =
            Node("Dot", dots->transform(), {0.5f, 0.5f}, {(i - (pageCount - 1) * 0.5f) * 50, 0}, {30, 30});
        Image* back = AddImage(dot, UISprites::Circle(), kMuted);
        GameObject* mark = Fill("On", dot->transform());
        Image* on = AddImage(mark, UISprites::Circle(), kDone);
        // Wakes once its check mark is known, so the mark starts hidden on the pages not shown.
        dot->SetActive(false);
        Toggle* t = dot->AddComponent<Toggle>();
        t->targetGraphic = back;
        t->graphic = on;
        // The dots show the current page and cannot be pressed; the shared group lets one be on at
        // a time.
        t->interactable = false;
        t->transition = Selectable::Transition::None;
        t->set_group(group);
        dot->SetActive(true);
        // Pairs the strip position that shows this page with its dot, in page order.
        snap->pages.push_back({-size.x * static_cast<float>(i), t});
    }
    return snap;
}

}  // namespace uikit
