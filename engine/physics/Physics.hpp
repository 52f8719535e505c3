#pragma once
// The physics world: settings, queries and the collision filter. The world steps once per fixed step of
// the frame (Time::fixedDeltaTime) and delivers contact and trigger callbacks right after the step.
// Queries see colliders and bodies moved by code since the last step.
#include <span>
#include <vector>

#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

// Whether a query reports trigger colliders: as Physics::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;   // world; zero for a sweep that starts overlapping the collider
    Vector3 normal;  // unit, out of the surface that was hit
    float distance = 0.0f;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    static Vector3 gravity();
    static void set_gravity(Vector3 g);
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool value);

    // Contacts between colliders on these layers are ignored (or honoured again).
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Contacts between these two colliders are ignored (or honoured again). The setting lasts until either
    // collider is destroyed.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // Rays stop at the first surface whose layer is in `layerMask`; colliders containing the origin and back
    // faces of meshes are not hit.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray once, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    // Fills at most results.size() hits, nearest first; returns how many.
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                               float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

    // A sphere swept along the direction. SphereCast ignores colliders the sphere starts in; SphereCastAll
    // reports them first with distance 0, point zero and the normal against the direction. A radius of 0
    // is a ray.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        Vector3 origin, float radius, Vector3 direction, float maxDistance = Mathf::Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                  std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

    // Colliders overlapping the shape, each once.
    static std::vector<Collider*> OverlapSphere(
        Vector3 position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(Vector3 position, float radius, Collider** results, int size,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
        int layerMask = AllLayers, QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results, int size,
                                  Quaternion orientation = Quaternion::identity(), int layerMask = AllLayers,
                                  QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                  Quaternion orientation = Quaternion::identity(), int layerMask = AllLayers,
                                  QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

    // Pushes Transform changes made by code into the world now (queries do this themselves).
    static void SyncTransforms();
    // One step of `dt` seconds and its callbacks, outside the frame loop (tools, benchmarks). Refused while
    // the world steps.
    static void Simulate(float dt);
    // True while the world steps: changes to bodies, colliders and joints are refused then.
    static bool isStepping();

    // Gravity, layer matrix, ignored pairs and trigger setting back to their defaults (tests).
    static void ResetSettings();
    // Registers the frame hooks; done on first use, harmless to repeat.
    static void Init();

    static int bodyCount();
    static int colliderCount();
    static int jointCount();
};

}  // namespace engine
