/*
 * Decides which plates are readable and fades them in or out. Enabled plates register in one
 * shared list, and the first of them does the work for the whole list each frame: it measures
 * distance and screen position, sorts nearest first, then lets each accepted plate claim space
 * that later ones must avoid.
 */
#include "game/race/NamePlate.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/User.hpp"
#include "game/race/Player.hpp"

using engine::Vector3;

std::vector<NamePlate*>& NamePlate::All() {
    static std::vector<NamePlate*> plates;
    return plates;
}

void NamePlate::OnEnable() {
    All().push_back(this);
}

void NamePlate::OnDisable() {
    std::erase(All(), this);
}

void NamePlate::Show() {
    shown_ = true;
    gameObject()->SetActive(true);
}

void NamePlate::Hide() {
    shown_ = false;
    gameObject()->SetActive(false);
}

// The wish is stored before the group is looked up, so visible() reports the decision even for a
// plate with nothing to fade. Repeated calls with the same value leave a running fade alone.
void NamePlate::FadeTo(bool visible) {
    if (visible == wantVisible_) return;
    wantVisible_ = visible;
    engine::ui::CanvasGroup* g = group.get();
    if (!g) return;
    fade_.Kill();
    fade_ = engine::Tweens::To(
                g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, visible ? 1.0f : 0.0f, 0.25f)
                .SetUpdate(true)
                .SetTarget(this);
}

void NamePlate::LateUpdate() {
    // Every plate decides after all boats moved; the nearest ones claim their screen space first.
    if (All().empty() || All().front() != this) return;
    const HC::Core::User* session = HC::Core::User::instance.get();
    // Before the game has started this stays false, so plates may already show then.
    const bool covered = session && session->gameStarted && !session->gameIsRunning;
    const HC::Core::Player* person = HC::Core::Player::user.get();
    const HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get();
    const engine::Camera* camera = cameras ? cameras->mainCamera.get() : nullptr;
    struct Seen {
        NamePlate* plate;
        float distance;
        Vector3 viewport;
    };
    std::vector<Seen> seen;
    for (NamePlate* p : All()) {
        const Vector3 at = p->transform()->position();
        // With no person's racer the distance is 0, which passes the distance rule.
        const float d = person ? Vector3::Distance(at, person->transform()->position()) : 0.0f;
        seen.push_back({p, d, camera ? camera->WorldToViewportPoint(at) : Vector3(0.5f, 0.5f, 1)});
    }
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.distance < b.distance; });
    std::vector<Vector3> claimed;
    for (const Seen& s : seen) {
        bool visible = !covered && s.distance <= kShowDistance && s.viewport.z > 0 &&
                       s.viewport.y < 1.0f - kHudBand && s.viewport.y > 0 && s.viewport.x > -0.1f &&
                       s.viewport.x < 1.1f;
        // Both gaps must be small to clash: plates at (0.40, 0.50) and (0.60, 0.52) differ by 0.20
        // and 0.02, so the farther one hides; at height 0.56 both stay.
        for (const Vector3& c : claimed)
            if (std::fabs(c.x - s.viewport.x) < kOverlapX && std::fabs(c.y - s.viewport.y) < kOverlapY)
                visible = false;
        // A hidden plate claims nothing, so it cannot suppress one behind it.
        if (visible) claimed.push_back(s.viewport);
        s.plate->FadeTo(visible);
    }
}
