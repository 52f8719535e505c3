/*
 * Places copies of stored objects at level points in two separate ways. Update runs DynamicSpawn,
 * which makes one attempt per point once the focus is near, while Respawn fills the distance-0
 * groups on request and neither reads nor sets the done marks.
 */
#include "game/levels/DynamicObjectsEditor.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/platform/Resources.hpp"

using engine::Vector3;

namespace HC::Core {

namespace {

void SpawnAt(const std::string& spawnTemplate, Vector3 point) {
    engine::GameObject* copy = engine::Resources::Instantiate(spawnTemplate);
    if (copy) copy->transform()->SetPositionAndRotation(point, engine::Quaternion::identity());
}

}  // namespace

void DynamicObjectsEditor::DynamicSpawn() {
    const engine::Transform* target = focus.get();
    if (!target) return;
    const Vector3 at = target->position();
    for (DynamicObjectGroup& group : groups) {
        // Written as a negation so that NaN is skipped along with zero and negative distances.
        if (!(group.dynamicLoadDistance > 0)) continue;
        for (DynamicPoint& p : group.dynamicPoints) {
            if (p.done || Vector3::Distance(at, p.point) >= group.dynamicLoadDistance) continue;
            SpawnAt(group.spawnTemplate, p.point);
            // Set even when no copy came back, so a failing template is not retried on each
            // update.
            p.done = true;
        }
    }
}

void DynamicObjectsEditor::Respawn() {
    for (const DynamicObjectGroup& group : groups)
        if (group.dynamicLoadDistance == 0)
            for (const DynamicPoint& p : group.dynamicPoints)
                SpawnAt(group.spawnTemplate, p.point);
}

}  // namespace HC::Core
