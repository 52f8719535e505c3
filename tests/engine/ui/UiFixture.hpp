/*
 * Gives each UI test a fresh canvas, scaler and scripted pointer on a 720x1280 screen, where one
 * canvas unit is 2/3 of a pixel. Tests build elements with the Make helpers in canvas units, turn
 * canvas points into pixels with Px to aim the pointer, and check results with ExpectRect.
 */
#pragma once
// A canvas on a phone-shaped screen, a pointer the test moves, and helpers to build elements.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "support/EngineFixture.hpp"

namespace ui_test {

using namespace engine;
using namespace engine::ui;

class UiTest : public testing_support::EngineTest {
protected:
    // The base fixture goes first, and the screen size is set before the canvas exists so that the
    // canvas starts at the expected scale. An override must call this before using any member.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(720, 1280);
        EventSystem::current()->Reset();
        canvasGo = GameObject::Create<RectTransform>("Canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        scaler = canvasGo->AddComponent<CanvasScaler>();
        pointer = std::make_unique<ScriptedPointer>();
    }
    // Undoes the setup in reverse: the pointer goes before the event system is reset, and the
    // screen size is restored because a test may have changed it.
    void TearDown() override {
        pointer.reset();
        EventSystem::current()->Reset();
        Screen::SetSize(720, 1280);
        EngineTest::TearDown();
    }

    RectTransform* root() const { return canvasGo->transformAs<RectTransform>(); }

    // `size` is added to the span of the anchors; it is the real size just where both anchors
    // coincide.
    static RectTransform* MakeRect(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 pivot, Vector2 pos, Vector2 size) {
        auto* go = GameObject::Create<RectTransform>(name, parent);
        auto* rt = go->transformAs<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->set_pivot(pivot);
        rt->set_anchoredPosition(pos);
        rt->set_sizeDelta(size);
        return rt;
    }
    // A centred element of `size` at `pos` from the centre of `parent`.
    static RectTransform* MakeCentred(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        return MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }
    static Image* MakeImage(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        return MakeCentred(name, parent, pos, size)->gameObject()->AddComponent<Image>();
    }

    // Screen pixels of a canvas point given from the canvas centre (720x1280 screen: 2/3 px a unit).
    static Vector2 Px(Vector2 fromCentre) {
        // Holds for the 720x1280 screen alone: {300, 0} gives (560, 640). After a resize the
        // result no longer matches.
        return {360.0f + fromCentre.x * 2.0f / 3.0f, 640.0f + fromCentre.y * 2.0f / 3.0f};
    }

    void Click(Vector2 screen) {
        // Press and release each get a frame, so the event system sees them as separate states.
        pointer->Press(screen);
        Frames(1);
        pointer->Release();
        Frames(1);
    }

    // The fixture owns just the pointer; the canvas objects are plain pointers that it does not
    // delete.
    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    std::unique_ptr<ScriptedPointer> pointer;
};

inline void ExpectRect(const RectTransform* rt, float xMin, float xMax, float yMin, float yMax,
                       float tol = 0.01f) {
    // Corner 0 is the lower left and corner 2 the upper right, which describes the whole rectangle
    // as long as the element is not rotated.
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, xMin, tol) << rt->gameObject()->name;
    EXPECT_NEAR(c[2].x, xMax, tol) << rt->gameObject()->name;
    EXPECT_NEAR(c[0].y, yMin, tol) << rt->gameObject()->name;
    EXPECT_NEAR(c[2].y, yMax, tol) << rt->gameObject()->name;
}

}  // namespace ui_test
