#pragma once
// Building blocks for the screens laid out by code: anchored rectangles, images, bold texts, rounded
// panels with a soft shadow, big buttons and screen modules, in the game's palette.
#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/UIIconLabel.hpp"

namespace uikit {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// The palette of the screens.
inline const Color kInk = Color(0.13f, 0.16f, 0.24f, 1);
inline const Color kWhite = Color(1, 1, 1, 1);
inline const Color kPlay = Color(0.23f, 0.77f, 0.35f, 1);  // green call to action
inline const Color kDone = Color(0.23f, 0.48f, 1.0f, 1);   // blue
inline const Color kWarm = Color(1.0f, 0.62f, 0.11f, 1);   // orange
inline const Color kGold = Color(1.0f, 0.82f, 0.25f, 1);
inline const Color kPanel = Color(1, 1, 1, 0.92f);
inline const Color kShadow = Color(0, 0, 0, 0.28f);
// The dim of a screen that opens over another: the one underneath must not read through it.
inline const Color kModalDim = Color(0.03f, 0.07f, 0.16f, 0.93f);

// The band at the top of the screen where the coins, gems and keys bars sit, in one row from the right
// edge: no title, tab or button of a screen drawn under the bars comes into its right-hand part (from
// kBarsLeft to the right edge, down to kBarsBand from the top); the close and settings buttons sit in
// its left-hand corner.
inline constexpr float kBarsBand = 150;
inline constexpr float kBarsLeft = 270;
inline constexpr float kBarsY = -75;

engine::ui::RectTransform* Rt(GameObject* go);
// A child rectangle anchored at `anchor` (fractions of the parent), centred on its pivot there.
GameObject* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size);
// A child that fills its parent.
GameObject* Fill(const std::string& name, Transform* parent);
engine::ui::Image* AddImage(GameObject* go, std::shared_ptr<engine::ui::Sprite> sprite, Color color,
                            bool sliced = false);
engine::ui::Text* AddText(GameObject* go, const std::string& s, int size, Color color,
                          engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter,
                          bool bold = true);
// Big white labels get a soft drop shadow.
engine::ui::Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                        const std::string& s, int fontSize, Color color);
// A rounded panel with a drop shadow under it.
engine::ui::Image* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                         Vector2 size, Color color, int radius = 48);
// A big rounded button with a shadow, a caption and an optional icon.
engine::ui::Button* BigButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                              Vector2 size, Color color, const std::string& caption,
                              std::shared_ptr<engine::ui::Sprite> icon = nullptr);

// Lays `icon` and `label` (siblings) out side by side, centred in their parent, `gap` apart, and keeps
// them so as the label's text changes.
UIIconLabel* IconBeside(GameObject* icon, engine::ui::Text* label, float gap = 24);

// A full-screen module with its canvas group, inactive until shown.
template <class T>
T* Screen(const std::string& name, Transform* canvas) {
    GameObject* go = Fill(name, canvas);
    go->SetActive(false);
    auto* group = go->AddComponent<engine::ui::CanvasGroup>();
    T* s = go->AddComponent<T>();
    s->canvas = group;
    return s;
}

// Presses a control a player could press now: shown, awake and grown to full size (the scripted
// player of the screens after a race).
bool PressIfReady(engine::ui::Button* b);

}  // namespace uikit
