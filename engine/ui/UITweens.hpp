/*
 * Builds tweens that move one property of a widget to an end value over d. Each shortcut hands
 * Tweens::To the widget, a getter, a setter, the end value and d, and returns the resulting Tween.
 * The lambdas capture the widget as a raw pointer, so the widget must also be passed as the
 * target, which ties the tween to it.
 */
#pragma once
// Tween shortcuts for the interface, one line each on Tweens::To. The widget is the tween's target:
// killing the widget's tweens (Tweens::Kill(widget)) stops them, and a destroyed widget is never
// touched again.
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"

namespace engine::ui {

struct UITweens {
    static Tween AnchorPos(RectTransform* r, Vector2 to, float d) {
        return Tweens::To(
            r, [r] { return r->anchoredPosition(); }, [r](Vector2 v) { r->set_anchoredPosition(v); }, to, d);
    }
    static Tween AnchorPosX(RectTransform* r, float to, float d) {
        return Tweens::To(
            r, [r] { return r->anchoredPosition().x; },
            [r](float x) {
                // y is read afresh at each step, so an AnchorPosY tween can run at the same time;
                // a y captured at the start would undo its movement.
                r->set_anchoredPosition({x, r->anchoredPosition().y});
            },
            to, d);
    }
    static Tween AnchorPosY(RectTransform* r, float to, float d) {
        return Tweens::To(
            r, [r] { return r->anchoredPosition().y; },
            [r](float y) {
                r->set_anchoredPosition({r->anchoredPosition().x, y});
            },
            to, d);
    }
    static Tween SizeDelta(RectTransform* r, Vector2 to, float d) {
        return Tweens::To(
            r, [r] { return r->sizeDelta(); }, [r](Vector2 v) { r->set_sizeDelta(v); }, to, d);
    }
    static Tween Fade(CanvasGroup* g, float to, float d) {
        return Tweens::To(
            g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, d);
    }
    // A graphic's own alpha (Image, Text).
    static Tween Fade(Graphic* g, float to, float d) {
        // Writes alpha alone, so changes to the other channels survive the fade. ColorTo writes
        // the whole colour, alpha included, so the two compete when they overlap.
        return Tweens::To(
            g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, d);
    }
    static Tween ColorTo(Graphic* g, Color to, float d) {
        return Tweens::To(
            g, [g] { return g->color; }, [g](Color c) { g->color = c; }, to, d);
    }
    static Tween FillAmount(Image* i, float to, float d) {
        return Tweens::To(
            i, [i] { return i->fillAmount; }, [i](float f) { i->fillAmount = f; }, to, d);
    }
    static Tween Value(Slider* s, float to, float d) {
        return Tweens::To(
            s, [s] { return s->value(); }, [s](float v) { s->set_value(v); }, to, d);
    }
};

}  // namespace engine::ui
