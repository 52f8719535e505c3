#pragma once
// The screen registry of the game scene: every screen module, found by type (and optionally by
// object name), and the full-screen black image used for fades between levels and around a revive.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/ui/UIScreen.hpp"

class UIManager : public engine::Behaviour {
public:
    // The live registry; every load of the game scene makes a new one.
    static inline engine::Ref<UIManager> instance;
    // Shared by every caller of ContinuousThrum.
    static inline float thrumCurrentTime = 0;

    engine::Ref<engine::ui::Canvas> mainCanvas;
    // Above everything; alpha 0 at rest.
    engine::Ref<engine::ui::Graphic> cameraBlackFade;
    // The loading screen's picture, over the black, hidden at rest: the first start of a process comes
    // from the loading screen, not from black, so the start fade clears this instead of the black.
    engine::Ref<engine::ui::CanvasGroup> bootCover;
    // Fixed order: the first match of a look-up wins.
    std::vector<engine::Ref<UIScreen>> modules;

    // The first module of the live registry that is a T; null when there is no registry.
    template <class T>
    static T* GetModule() {
        return instance ? instance->GetModuleDirect<T>() : nullptr;
    }
    // The same, also matching the object name (ordinal); reads the live registry, not this one.
    template <class T>
    T* GetModule(const std::string& moduleName) const {
        return instance ? instance->Find<T>(&moduleName) : nullptr;
    }
    // The first module of the live registry that is a T (this registry when none is live).
    template <class T>
    T* GetModuleDirect() const {
        return (instance ? instance : this)->template Find<T>(nullptr);
    }
    // This registry's own modules, by type and object name.
    template <class T>
    T* GetModuleDirect(const std::string& moduleName) const {
        return Find<T>(&moduleName);
    }

    // Black at once, then clear over 0.2 s after 0.5 s, on the game clock. At the first start of a
    // process (with a boot cover), the loading screen's picture in place of the black.
    void FadeOnStart();
    // To black over `duration` (game clock), then back after `delay`. With `fromCovered` (a video was on
    // screen until now) it is black at once: the picture goes from the video straight to black, never
    // back through the race for the length of a fade.
    void FadeInAndOut(float duration, float delay, bool fromCovered = false);
    // Nothing of a fade is left over the screens.
    bool FadeClear() const;
    // After `delay`, to black over 0.2 s, then the session restarts: all on the unscaled clock, so it
    // completes while the game is paused.
    void Restart(float delay);
    // Called once a frame by a running effect: adds the fixed step; past `delay` a light tap, onThrum,
    // and the sum starts again.
    static void ContinuousThrum(float delay, const std::function<void()>& onThrum = {});

    void Awake() override;

private:
    template <class T>
    T* Find(const std::string* name) const {
        for (const engine::Ref<UIScreen>& m : modules) {
            T* t = dynamic_cast<T*>(m.get());
            if (t && (!name || t->gameObject()->name == *name)) return t;
        }
        return nullptr;
    }
    void SetBlackAlpha(float a);
    float BlackAlpha() const;
    // This registry came with the first start of the process (just after the loading screen).
    bool firstStart_ = false;
};
