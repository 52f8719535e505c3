#include "game/graphics/DecalShooter.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/graphics/DecalsManager.hpp"

using namespace engine;

namespace {

// A tap that lands on a button or a panel is the interface's, not the slide's.
bool OverInterface(Vector3 screen) {
    ui::EventSystem* events = ui::EventSystem::current();
    if (!events) return false;
    ui::PointerEventData pointer;
    pointer.position = Vector2(screen.x, screen.y);
    std::vector<ui::RaycastResult> results;
    events->RaycastAll(pointer, results);
    return !results.empty();
}

}  // namespace

void DecalShooter::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    const Vector3 screen = Input::mousePosition();
    if (OverInterface(screen)) return;
    ShootAt(screen);
}

bool DecalShooter::ShootAt(Vector3 screenPoint) {
    DecalsManager* decals = DecalsManager::instance.get();
    Camera* cam = camera.get();
    if (!decals || !cam || !decal) return false;
    RaycastHit hit;
    const Ray ray = cam->ScreenPointToRay(screenPoint);
    if (!Physics::Raycast(ray.origin, ray.direction, hit, Mathf::Infinity, hitMask)) return false;
    GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
    Renderer* surface = go ? go->GetComponent<Renderer>() : nullptr;
    if (!surface && go) surface = go->GetComponentInParent<Renderer>();
    if (!surface) return false;
    Log::Debug("yes");
    // The projector stands just off the surface and looks into it, so the paint lies on it whatever
    // way the wall there faces.
    const Vector3 into = -hit.normal;
    const Vector3 side =
        std::fabs(Vector3::Dot(into, Vector3::forward())) > 0.9f ? Vector3::up() : Vector3::forward();
    decals->RenderDecal(surface, decal, hit.point - into * 0.5f, Quaternion::LookRotation(into, side), color,
                        Vector2(size, size), 4, true, false, false);
    ++painted;
    return true;
}
