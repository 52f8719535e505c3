/*
 * Works toggles, a slider, a button, a text field and the tween shortcuts through pointer clicks
 * and direct calls, then checks both what is shown and what listeners were told. Each test builds
 * its widgets under the fixture's root and aims at them with the same coordinates it placed them
 * by, passed through Px. Listeners append to local logs, and a log that is checked is compared
 * whole, so a missing, extra or reordered notification fails the test. Steps that depend on the
 * frame loop are followed by Frames before the result is read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UITweens.hpp"

namespace ui_test {
namespace {

class WidgetTest : public UiTest {
protected:
    void TearDown() override { UiTest::TearDown(); }
    // The log may be null for a toggle whose notifications do not matter. Otherwise it must
    // outlive the toggle's last change, because the listener keeps the bare pointer.
    Toggle* MakeToggle(const char* name, Vector2 pos, ToggleGroup* group, std::vector<bool>* log) {
        Image* img = MakeImage(name, root(), pos, {100, 100});
        auto* check = MakeImage("Check", img->transform(), {}, {80, 80});
        auto* t = img->gameObject()->AddComponent<Toggle>();
        t->graphic = check;
        // With no transition the check mark's alpha goes straight to 0 or 1, so tests can compare
        // it exactly without waiting for a fade.
        t->toggleTransition = Toggle::ToggleTransition::None;
        t->set_group(group);
        // Added after the group is set, so nothing raised while joining can reach the log.
        if (log) t->onValueChanged.AddListener([log](bool on) { log->push_back(on); });
        return t;
    }
};

TEST_F(WidgetTest, ATogglesClickFlipsItAndTheCheckMarkFollows) {
    std::vector<bool> log;
    Toggle* t = MakeToggle("T", {}, nullptr, &log);
    Click(Px({0, 0}));
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(t->graphic->tint().a, 1.0f);
    Click(Px({0, 0}));
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(t->graphic->tint().a, 0.0f);
    // A silent change: the log below still holds just the two clicks.
    t->SetIsOnWithoutNotify(true);
    EXPECT_EQ(log, (std::vector<bool>{true, false}));
}

TEST_F(WidgetTest, AGroupKeepsOneToggleOnUnlessSwitchingOffIsAllowed) {
    auto* groupGo = GameObject::Create<RectTransform>("Group", root());
    auto* group = groupGo->AddComponent<ToggleGroup>();
    std::vector<bool> aLog, bLog;
    Toggle* a = MakeToggle("A", {-200, 0}, group, &aLog);
    Toggle* b = MakeToggle("B", {200, 0}, group, &bLog);
    Frames(1);  // the group's first frame turns one on
    EXPECT_TRUE(a->isOn());
    Click(Px({200, 0}));
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    // Clicking the one that is on cannot leave the group empty.
    Click(Px({200, 0}));
    EXPECT_TRUE(b->isOn());
    group->allowSwitchOff = true;
    Click(Px({200, 0}));
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
    // A's true came from the group's own choice on the first frame and its false from the click on
    // B, so changes made by the group notify like clicks do.
    EXPECT_EQ(aLog, (std::vector<bool>{true, false}));
}

TEST_F(WidgetTest, ASliderClampsRoundsAndMovesItsFill) {
    auto* bar = MakeCentred("Bar", root(), {}, {400, 40});
    // Both rectangles stretch over their parent with no size of their own, so the area matches the
    // bar and the fill's right anchor alone shows the value.
    auto* fillArea = MakeRect("Area", bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* fill = MakeRect("Fill", fillArea, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    fill->gameObject()->AddComponent<Image>();
    auto* s = bar->gameObject()->AddComponent<Slider>();
    s->fillRect = fill;
    std::vector<float> log;
    s->onValueChanged.AddListener([&](float v) { log.push_back(v); });
    s->minValue = 0;
    s->maxValue = 10;
    s->set_value(2.5f);
    // 2.5 on a range of 0 to 10 is a quarter of the way.
    EXPECT_NEAR(fill->anchorMax().x, 0.25f, 1e-6f);
    s->set_value(42);
    EXPECT_EQ(s->value(), 10);
    s->wholeNumbers = true;
    s->set_value(3.4f);
    EXPECT_EQ(s->value(), 3);
    s->SetValueWithoutNotify(7);
    // The log holds the values after clamping and rounding, 10 for 42 and 3 for 3.4, and nothing
    // for the silent 7.
    EXPECT_EQ(log, (std::vector<float>{2.5f, 10, 3}));
    // A press on the bar sets the value there.
    Click(Px({100, 0}));
    // The bar spans -200 to 200, so x 100 is 300 of 400 along, a raw 7.5 out of 10. The tolerance
    // accepts 0.7 and 0.75 but not 0.8.
    EXPECT_NEAR(s->normalizedValue(), 0.7f, 0.051f);
}

TEST_F(WidgetTest, ButtonsTintTheirStateAndShowTheDisabledSprite) {
    Image* img = MakeImage("B", root(), {}, {200, 100});
    auto* b = img->gameObject()->AddComponent<Button>();
    auto disabled = Sprite::Create(Texture2D::Create(4, 4, false));
    b->transition = Selectable::Transition::ColorTintAndSpriteSwap;
    b->spriteState.disabledSprite = disabled;
    // Without a fade the tint reaches its target at once, which the exact colour comparisons below
    // rely on.
    b->colors.fadeDuration = 0;
    Frames(1);
    EXPECT_TRUE(img->tint() == b->colors.normalColor);
    pointer->Press(Px({0, 0}));
    Frames(2);
    EXPECT_TRUE(img->tint() == b->colors.pressedColor);
    pointer->Release();
    Frames(1);
    // A plain field with no setter to react, so frames must run before the tint and sprite follow.
    b->interactable = false;
    Frames(2);
    EXPECT_TRUE(img->tint() == b->colors.disabledColor);
    EXPECT_EQ(img->activeSprite(), disabled);
    b->interactable = true;
    Frames(2);
    // Enabling the button again removes the override instead of leaving the disabled sprite in
    // place.
    EXPECT_EQ(img->overrideSprite, nullptr);
}

TEST_F(WidgetTest, TheNameFieldEditsWithinItsLimitCountedInUtf16Units) {
    auto* rt = MakeCentred("Name", root(), {}, {500, 100});
    rt->gameObject()->AddComponent<Image>();
    auto* textRt = MakeRect("Text", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Text* text = textRt->gameObject()->AddComponent<Text>();
    auto* field = rt->gameObject()->AddComponent<InputField>();
    field->textComponent = text;
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    // The limit is already set, so text assigned from code is cut to five units too, and the label
    // shows the cut text.
    field->set_text("Player");
    EXPECT_EQ(field->text(), "Playe");
    EXPECT_EQ(text->text, "Playe");

    Click(Px({0, 0}));
    EXPECT_TRUE(field->isFocused());
    field->Backspace();
    field->Backspace();
    // "Pla" plus an emoji of two UTF-16 units fills the five; a sixth unit does not go in.
    field->AppendText("\xF0\x9F\x98\x80!");
    EXPECT_EQ(field->text(), "Pla\xF0\x9F\x98\x80");
    // The emoji is one code point but four UTF-8 bytes: 3 + 2 units just fit, while a count of
    // bytes would give 7.
    EXPECT_EQ(Text::Utf16Length(field->text()), 5);
    field->AppendText("\n");
    EXPECT_EQ(field->text(), "Pla\xF0\x9F\x98\x80");
    // A tap elsewhere ends editing.
    Click(Px({0, 500}));
    EXPECT_FALSE(field->isFocused());
    // One entry for the whole session: assigning the text beforehand did not count as an end of
    // editing.
    EXPECT_EQ(ended, (std::vector<std::string>{"Pla\xF0\x9F\x98\x80"}));
}

TEST_F(WidgetTest, TweenShortcutsAnimateTheirProperty) {
    auto* rt = MakeCentred("R", root(), {}, {100, 100});
    Image* img = rt->gameObject()->AddComponent<Image>();
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    // Five tweens run together on one object, two of them on the same image. They must not
    // displace each other, since each drives its own property.
    UITweens::AnchorPos(rt, {200, 100}, 0.5f);
    UITweens::SizeDelta(rt, {300, 50}, 0.5f);
    UITweens::Fade(group, 0.0f, 0.5f);
    UITweens::FillAmount(img, 0.25f, 0.5f);
    UITweens::ColorTo(img, Color::red(), 0.5f);
    // Enough frames to outlast the half second, after which the end values must be hit exactly,
    // not just approached.
    Frames(40);
    EXPECT_TRUE(rt->anchoredPosition() == Vector2(200, 100));
    EXPECT_TRUE(rt->sizeDelta() == Vector2(300, 50));
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(img->fillAmount, 0.25f);
    EXPECT_TRUE(img->color == Color::red());
    // Killing the widget's tweens stops them where they are.
    UITweens::Fade(img, 0.0f, 1.0f);
    Frames(10);
    Tweens::Kill(img);
    float a = img->color.a;
    Frames(10);
    EXPECT_EQ(img->color.a, a);
    // Still above zero, so the fade was stopped midway. Had it already finished, the unchanged
    // alpha would prove nothing.
    EXPECT_GT(a, 0.0f);
}

}  // namespace
}  // namespace ui_test
