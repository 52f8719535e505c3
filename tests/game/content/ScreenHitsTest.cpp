// Every screen of the game as the game lays it out, opened through its own entry point: a touch on the
// centre of each of its buttons lands on that button (nothing of another screen or of the bars lies over
// it), the coins, gems and keys bars cover no title, tab or button of a screen they are drawn over, and
// no button's icon sits on its label.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/User.hpp"
#include "game/ui/ProgressScreens.hpp"
#include "game/ui/ToolScreens.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIGift.hpp"
#include "game/ui/UIIconLabel.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UILeaguesProgress.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIRateUs.hpp"
#include "game/ui/UISettings.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/UISkinProgress.hpp"
#include "game/ui/UITools.hpp"
#include "game/ui/UpgradesUI.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;
using namespace HC::Core;

namespace {

struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box BoxOf(const Component* c) {
    auto* rt = dynamic_cast<ui::RectTransform*>(c->transform());
    Vector3 k[4];
    rt->GetWorldCorners(k);
    return {std::min(k[0].x, k[2].x), std::min(k[0].y, k[2].y), std::max(k[0].x, k[2].x),
            std::max(k[0].y, k[2].y)};
}

// The rectangle of `rt` in the space of its ancestor `root`, through the positions and scales between
// them (a button that pops in from scale 0 is measured as it will stand).
Box BoxIn(const ui::RectTransform* rt, const Transform* root, float x0, float x1) {
    const Rect r = rt->rect();
    Vector3 a(x0, r.y, 0), b(x1, r.y + r.height, 0);
    for (const Transform* t = rt; t && t != root; t = t->parent()) {
        const Vector3 k = t->localScale(), p = t->localPosition();
        a = Vector3(a.x * k.x + p.x, a.y * k.y + p.y, 0);
        b = Vector3(b.x * k.x + p.x, b.y * k.y + p.y, 0);
    }
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Where a text's letters are drawn along its rectangle (its alignment, its width, wrapped or not).
Box DrawnBox(const ui::Text* t, const Transform* root) {
    const Rect r = t->rectTransform()->rect();
    float w = t->preferredWidth();
    if (t->horizontalOverflow == ui::Text::HorizontalWrapMode::Wrap) w = std::min(w, r.width);
    const int column = static_cast<int>(t->alignment) % 3, row = static_cast<int>(t->alignment) / 3;
    const float x0 = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
    const float h = std::min(t->preferredHeight(), r.height);
    const float y0 = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
    Box b = BoxIn(t->rectTransform(), root, x0, x0 + w);
    // The letters' height, placed as the alignment puts it, scaled as the rectangle is.
    const float k = (b.y1 - b.y0) / std::max(1e-3f, r.height);
    const float base = b.y0 - r.y * k;
    b.y0 = base + y0 * k;
    b.y1 = base + (y0 + h) * k;
    return b;
}

bool ShownWithin(const Component* c, const Transform* root) {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        if (!t->gameObject()->activeSelf()) return false;
        if (t == root) return true;
    }
    return false;
}

// A picture from the game's icon sets (not a face, a shine, a flash or a shadow).
bool IsIcon(const ui::Image* image) {
    const auto& sprite = image->sprite;
    if (!sprite) return false;
    for (const char* shape : {"square", "circle", "ring", "rounded_16", "rounded_32", "rounded_48", "shadow"})
        if (sprite->name == shape) return false;
    return !sprite->name.empty();
}

// The icons of `b` that share its face with one of its texts, each with the text it runs into.
std::vector<std::string> IconsOnLabels(const ui::Button* b) {
    std::vector<std::string> found;
    const Transform* root = b->transform();
    for (const ui::Image* icon : b->GetComponentsInChildren<ui::Image>(true)) {
        if (icon == b->targetGraphic.get() || !IsIcon(icon) || !ShownWithin(icon, root)) continue;
        const Box ib = BoxIn(icon->rectTransform(), root, icon->rectTransform()->rect().x,
                             icon->rectTransform()->rect().x + icon->rectTransform()->rect().width);
        for (const ui::Text* text : b->GetComponentsInChildren<ui::Text>(true)) {
            if (text->text.empty() || !ShownWithin(text, root)) continue;
            const Box tb = DrawnBox(text, root);
            // A little air between them: an icon touching the first letter reads as sitting on it.
            const Box near{ib.x0 - 6, ib.y0 - 6, ib.x1 + 6, ib.y1 + 6};
            if (near.Overlaps(tb))
                found.push_back(b->gameObject()->name + ": its icon runs into \"" + text->text + "\"");
        }
    }
    return found;
}

bool InView(const Component* c, float canvasScale) {
    if (!c->gameObject()->activeInHierarchy()) return false;
    const ui::CanvasGroupState g = ui::CanvasGroupState::For(c->gameObject());
    return g.alpha > 0.95f && c->transform()->lossyScale().x > 0.6f * canvasScale;
}

class ScreenHitsTest : public testing_support::GameScenesTest {
protected:
    HeadlessDriver driver;
    void SetUp() override {
        GameScenesTest::SetUp();
        AdBehaviour none;
        none.fillRate = 0;
        AdMediation::SetBehaviour(none);
        testing_support::LoadGameScene();
        driver.RunUntil(
            [] {
                auto* s = UIManager::GetModule<UIStart>();
                return s && s->canvas && s->canvas->alpha > 0.99f;
            },
            600);
    }

    // On `root` (a screen): every button in view is hit at its centre; with `underBars`, no bar in view
    // covers any of its buttons or texts.
    void Check(const std::string& name, Component* root, bool underBars) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(root && root->gameObject()->activeInHierarchy()) << name << " is not shown";
        UIManager* m = UIManager::instance.get();
        const float scale = m->transform()->lossyScale().x;
        std::vector<Box> bars;
        if (underBars) {
            if (auto* moneys = UIManager::GetModule<UIMoneys>(); moneys && InView(moneys, scale))
                for (const auto& e : moneys->moneyTypes)
                    if (e.text && e.text->transform()->parent())
                        bars.push_back(BoxOf(e.text->transform()->parent()));
            if (UIKeys* keys = UIKeys::Live(); keys && InView(keys, scale))
                for (Transform* c : keys->transform()->children())
                    if (c->gameObject()->activeInHierarchy()) bars.push_back(BoxOf(c));
        }
        int checked = 0;
        for (ui::Button* b : root->GetComponentsInChildren<ui::Button>(false)) {
            if (!b->IsInteractable() || !InView(b, scale)) continue;
            const Box box = BoxOf(b);
            ui::PointerEventData probe;
            probe.position = Vector2((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
            std::vector<ui::RaycastResult> hits;
            ui::EventSystem::current()->RaycastAll(probe, hits);
            ASSERT_FALSE(hits.empty()) << b->gameObject()->name << " is hit by nothing";
            bool onIt = false;
            for (Transform* t = hits.front().gameObject->transform(); t && !onIt; t = t->parent())
                onIt = t == b->transform();
            EXPECT_TRUE(onIt) << "the centre of " << b->gameObject()->name << " lands on "
                              << hits.front().gameObject->name;
            ++checked;
            for (const std::string& fault : IconsOnLabels(b))
                ADD_FAILURE() << fault;
            for (const Box& bar : bars)
                EXPECT_FALSE(bar.Overlaps(box)) << "a bar covers the button " << b->gameObject()->name;
        }
        EXPECT_GT(checked, 0) << "no button in view";
        for (ui::Text* t : root->GetComponentsInChildren<ui::Text>(false)) {
            if (t->text.empty() || !InView(t, scale)) continue;
            for (const Box& bar : bars)
                EXPECT_FALSE(bar.Overlaps(BoxOf(t))) << "a bar covers \"" << t->text << "\"";
        }
    }
};

}  // namespace

TEST_F(ScreenHitsTest, EveryButtonOfEveryScreenTakesATouchAtItsCentre) {
    UIManager* m = UIManager::instance.get();
    ASSERT_TRUE(m);
    Check("start", UIManager::GetModule<UIStart>(), true);

    struct Opened {
        const char* name;
        std::function<Component*()> open;
        std::function<void()> close;
        bool underBars;
    };
    const Opened screens[] = {
        {"settings",
         [] {
             UISettings* s = UIManager::GetModule<UISettings>();
             s->Show();
             return s;
         },
         [] { UIManager::GetModule<UISettings>()->Close(); }, false},
        {"upgrades",
         [] {
             UpgradesUI* u = UIManager::GetModule<UpgradesUI>();
             u->Show();
             return u;
         },
         [] { UIManager::GetModule<UpgradesUI>()->Hide(); }, false},
        {"tools",
         [] {
             UITools* t = UITools::Live();
             t->Show();
             return t;
         },
         [] { UITools::Live()->Hide(); }, false},
        {"rate us",
         [] {
             UIRateUs* r = UIManager::GetModule<UIRateUs>();
             r->UIScreen::Show();
             return r;
         },
         [] { UIManager::GetModule<UIRateUs>()->UIScreen::Hide(); }, false},
        {"wheel",
         [] {
             UIFortuneWheel* w = UIFortuneWheel::instance.get();
             w->OpenWheelNotInstant();
             return w;
         },
         [] { UIFortuneWheel::instance->CloseWheel(); }, false},
        {"chest room",
         [] {
             ToolScreens::OpenChestRoom({});
             return UIChestRoom::Live();
         },
         [] { UIChestRoom::Live()->CloseChestRoom(); }, true},
        {"gift",
         [] {
             ToolScreens::OpenGift(false, {});
             return UIManager::instance->GetModuleDirect<UIGift>("UIGift");
         },
         [] { UIManager::instance->GetModuleDirect<UIGift>("UIGift")->Hide(); }, false},
        {"new boat",
         [] {
             progress::OpenSkinProgress({});
             return UIManager::GetModule<UISkinProgress>();
         },
         [] { UIManager::GetModule<UISkinProgress>()->Hide(); }, false},
        {"league",
         [] {
             progress::OpenLeagueWalk(3, {});
             return UIManager::GetModule<UILeaguesProgress>();
         },
         [] { UIManager::GetModule<UILeaguesProgress>()->Hide(); }, false},
    };
    for (const Opened& s : screens) {
        Component* root = s.open();
        driver.Run(60 * 4);
        Check(s.name, root, s.underBars);
        s.close();
        driver.Run(60);
    }

    // The shop, each of its tabs.
    UIShop* shop = UIManager::GetModule<UIShop>();
    ASSERT_TRUE(shop);
    shop->Show();
    for (size_t tab = 0; tab < shop->State().categories().size(); ++tab) {
        shop->ChangeCategory(static_cast<int>(tab), false);
        driver.Run(60 * 2);
        Check("shop tab " + std::to_string(tab), shop, true);
    }
    shop->ExitShop();
    driver.Run(30);

    // A race, and its finish screen.
    User* session = User::instance.get();
    session->RunGame();
    driver.Run(60);
    session->Win();
    driver.Run(60 * 3);
    Check("finish", UIManager::GetModule<UIFinish>(), true);
}

// Every button of the game scene with an icon and a label, whether its screen is shown or not, with the
// texts it was built with and, for a caption beside an icon, with a longer one a screen may put there (a
// price, a count).
TEST_F(ScreenHitsTest, NoIconSitsOnItsLabel) {
    UIManager* m = UIManager::instance.get();
    ASSERT_TRUE(m);
    int pairs = 0;
    for (ui::Button* b : m->GetComponentsInChildren<ui::Button>(true)) {
        bool icon = false, label = false;
        for (const ui::Image* i : b->GetComponentsInChildren<ui::Image>(true))
            icon = icon || (i != b->targetGraphic.get() && IsIcon(i));
        for (const ui::Text* t : b->GetComponentsInChildren<ui::Text>(true))
            label = label || !t->text.empty();
        if (!icon || !label) continue;
        ++pairs;
        SCOPED_TRACE(b->gameObject()->name);
        for (const std::string& fault : IconsOnLabels(b))
            ADD_FAILURE() << fault;
        // Longer texts than the built ones: laid out again before the next frame is drawn.
        std::vector<std::pair<ui::Text*, std::string>> kept;
        for (UIIconLabel* pair : b->GetComponentsInChildren<UIIconLabel>(true))
            if (ui::Text* t = pair->label.get(); t && !t->text.empty()) {
                kept.emplace_back(t, t->text);
                t->text = t->text + " 12345";
            }
        driver.Run(1);
        for (UIIconLabel* pair : b->GetComponentsInChildren<UIIconLabel>(true))
            pair->Layout();
        for (const std::string& fault : IconsOnLabels(b))
            ADD_FAILURE() << fault << " (a longer text)";
        for (auto& [t, text] : kept)
            t->text = text;
    }
    EXPECT_GT(pairs, 10) << "buttons with an icon and a label";
}

// A button's drop shadow is laid before its face; one laid after another button's face, over it, darkens
// that face and its caption as if the button were disabled (the finish card's CONTINUE under the x3
// offer's shadow, the wheel's SPIN AGAIN under the free spin's).
TEST_F(ScreenHitsTest, NoDropShadowLiesOverAnotherButtonsFace) {
    UIManager* m = UIManager::instance.get();
    ASSERT_TRUE(m);
    auto whole = [](const ui::RectTransform* rt, const Transform* root) {
        const Rect r = rt->rect();
        return BoxIn(rt, root, r.x, r.x + r.width);
    };
    int faces = 0;
    for (ui::Button* b : m->GetComponentsInChildren<ui::Button>(true)) {
        const Transform* face = b->transform();
        const Transform* parent = face->parent();
        auto* faceRt = dynamic_cast<const ui::RectTransform*>(face);
        if (!parent || !faceRt) continue;
        ++faces;
        const Box fb = whole(faceRt, parent);
        for (int i = face->GetSiblingIndex() + 1; i < parent->childCount(); ++i) {
            const Transform* later = parent->GetChild(i);
            const auto* shadow = later->gameObject()->GetComponent<ui::Image>();
            if (!shadow || !shadow->sprite || shadow->sprite->name != "shadow") continue;
            auto* rt = dynamic_cast<const ui::RectTransform*>(later);
            if (rt && whole(rt, parent).Overlaps(fb))
                ADD_FAILURE() << later->gameObject()->name << " lies over the face of "
                              << b->gameObject()->name << " (" << parent->gameObject()->name << ")";
        }
    }
    EXPECT_GT(faces, 20);
}
