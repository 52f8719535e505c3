/*
 * Leaves decals where a racer scrapes a wall or lands. Both collision callbacks feed one scrape
 * routine, which filters by layer and time before it paints; a landing comes in through a direct
 * call and finds its surface with a ray. Both paths need a live DecalsManager and a Renderer on or
 * above the struck object, and otherwise return without a mark. The two pictures are computed on
 * first use and shared from then on.
 */
#include "game/graphics/SlideMarks.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "game/graphics/DecalsManager.hpp"

using namespace engine;

namespace {

// A square picture drawn from a function of the distance to its centre (in 0..1 along each axis).
std::shared_ptr<Texture2D> Painted(const char* name, float (*alpha)(float x, float y)) {
    const int n = 64;
    auto t = Texture2D::Create(n, n, false);
    t->name = name;
    t->set_wrapMode(TextureWrapMode::Clamp);
    std::vector<Color32> px(static_cast<size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at pixel centres: x = 0 gives -0.984 and x = 63 gives 0.984, so the picture
            // is symmetric about zero.
            const float fx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                        fy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            // The clamp must come before the cast below: both pictures' functions go negative in
            // the corners, and converting a negative float to uint8_t is undefined.
            const float a = std::clamp(alpha(fx, fy), 0.0f, 1.0f);
            px[static_cast<size_t>(y * n + x)] = Color32(255, 255, 255, static_cast<uint8_t>(a * 255));
        }
    t->SetPixels32(px);
    t->Apply(false);
    return t;
}

Renderer* RendererOf(GameObject* go) {
    if (!go) return nullptr;
    // The object's own renderer wins; the search upwards serves colliders placed on a child of the
    // drawn object.
    if (auto* r = go->GetComponent<Renderer>()) return r;
    return go->GetComponentInParent<Renderer>();
}

}  // namespace

std::shared_ptr<Texture2D> SlideMarks::ScuffTexture() {
    // A smear along y (the racer's way): soft at its ends, streaked along its length.
    static auto t = Painted("Scuff", [](float x, float y) {
        // Fades to zero at |y| = 1 but already at |x| = 0.67, which makes the smear longer than it
        // is wide.
        const float body = 1.0f - (x * x * 2.2f + y * y);
        // Depends on x alone, so the streaks run along y; the factor stays within 0.3 and 1.
        const float streaks = 0.65f + 0.35f * std::sin(x * 19.0f) * std::sin(x * 7.0f + 1.3f);
        return body * 1.6f * streaks;
    });
    return t;
}

std::shared_ptr<Texture2D> SlideMarks::RingTexture() {
    static auto t = Painted("Landing Ring", [](float x, float y) {
        const float r = std::sqrt(x * x + y * y);
        // Opaque at radius 0.72 and clear at 0.52 and 0.92, so the ring closes before the
        // picture's edge.
        return 1.0f - std::abs(r - 0.72f) / 0.2f;
    });
    return t;
}

void SlideMarks::OnCollisionEnter(const Collision& collision) {
    Scrape(collision);
}
void SlideMarks::OnCollisionStay(const Collision& collision) {
    Scrape(collision);
}

void SlideMarks::Scrape(const Collision& collision) {
    DecalsManager* decals = DecalsManager::instance.get();
    if (!decals || collision.contacts.empty() || !collision.gameObject) return;
    if (!(surfaceLayerMask & (1 << collision.gameObject->layer()))) return;
    if (Time::time() - lastScuff_ < minInterval) return;
    Renderer* surface = RendererOf(collision.gameObject);
    if (!surface) return;
    // Set only once a surface is found, so a contact with nothing to paint on does not use up the
    // interval.
    lastScuff_ = Time::time();
    const ContactPoint& contact = collision.contacts.front();
    // The projector stands off the wall and looks into it, the smear stretched along the racer's way.
    const Vector3 into = -contact.normal;
    const Vector3 along = transform()->forward();
    decals->RenderDecal(surface, ScuffTexture(), contact.point - into * 0.5f,
                        Quaternion::LookRotation(into, along), scuffColor, scuffSize, 1.0f, true, false,
                        false);
    ++marks;
}

void SlideMarks::Landed(Vector3 at, Vector3 down) {
    DecalsManager* decals = DecalsManager::instance.get();
    if (!decals) return;
    RaycastHit hit;
    // The ray starts half a unit back against `down`, so a landing point lying on the surface or
    // slightly in it still hits; the 6 is counted from that raised start.
    if (!Physics::Raycast(at - down * 0.5f, down, hit, 6.0f, surfaceLayerMask)) return;
    Renderer* surface = hit.collider ? RendererOf(hit.collider->gameObject()) : nullptr;
    if (!surface) return;
    decals->RenderDecal(surface, RingTexture(), hit.point - down * 0.5f,
                        Quaternion::LookRotation(down, transform()->forward()), ringColor,
                        Vector2(ringSize, ringSize), 1.0f, true, false, false);
    ++marks;
}
