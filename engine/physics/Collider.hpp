#pragma once
// Collision shapes. A collider belongs to the nearest Rigidbody on its object or above it (several
// colliders under one body make a compound body); a collider with no Rigidbody above it is static.
// Dimensions are in the object's local space and follow its lossy scale.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Physics;
class Rigidbody;
namespace physics_detail {
struct ColliderImpl;
class World;
}  // namespace physics_detail

// Surface response. Two touching colliders combine their values with the higher-priority mode of the
// two (Average < Minimum < Multiply < Maximum).
struct PhysicMaterial {
    enum class Combine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;
};

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    // A disabled collider is out of the world: no contacts, not seen by queries.
    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // A trigger reports overlaps (OnTrigger*) and never pushes anything.
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool value);
    const PhysicMaterial& material() const { return material_; }
    void set_material(const PhysicMaterial& m);

    // The body this collider moves with; null for a static collider or one out of the world.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape; empty (zero) while the collider is out of the world.
    Bounds bounds() const;
    Kind kind() const { return kind_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(Kind kind) : kind_(kind) {}
    Collider(const Collider& o);
    // Subclasses call this when a dimension changes: the shape is rebuilt.
    void ShapeChanged();

private:
    friend class Physics;
    friend class physics_detail::World;
    friend struct physics_detail::ColliderImpl;
    Kind kind_;
    bool enabled_ = true;
    bool isTrigger_ = false;
    PhysicMaterial material_;
    physics_detail::ColliderImpl* impl_ = nullptr;  // set while in the world
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    BoxCollider(const BoxCollider&) = default;
    Vector3 center() const { return center_; }
    void set_center(Vector3 c);
    Vector3 size() const { return size_; }
    void set_size(Vector3 s);

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    SphereCollider(const SphereCollider&) = default;
    Vector3 center() const { return center_; }
    void set_center(Vector3 c);
    float radius() const { return radius_; }
    void set_radius(float r);

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

// A capsule along local x (direction 0), y (1) or z (2); height includes both caps.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    CapsuleCollider(const CapsuleCollider&) = default;
    Vector3 center() const { return center_; }
    void set_center(Vector3 c);
    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    int direction() const { return direction_; }
    void set_direction(int axis);

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh in the object's local space. Static (or kinematic) and not convex: the exact mesh,
// with the internal-edge fix so bodies slide over the seams between triangles. Convex, or on a dynamic
// body: its convex hull. Triangles are wound clockwise seen from the side bodies touch (the usual front
// face); ray casts do not hit back faces.
class MeshCollider : public Collider {
public:
    struct MeshData {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;  // three vertex indices per triangle
        // Triangles (three corners each, same space and winding) that continue the surface past the
        // mesh's open edges, as in the neighbouring piece of a surface cut into pieces: nothing collides
        // with them; they only let the seam-smoothing see across those edges, so a body crosses from one
        // piece onto the next without a bump.
        std::vector<Vector3> edgeNeighbours;
    };

    MeshCollider() : Collider(Kind::Mesh) {}
    MeshCollider(const MeshCollider&) = default;
    // Copies the mesh; indices out of range drop their triangle (with a log line).
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles,
                 std::vector<Vector3> edgeNeighbours = {});
    // Shares an already built mesh between colliders (copies of a prefab share theirs too).
    void SetSharedMesh(std::shared_ptr<const MeshData> mesh);
    const std::shared_ptr<const MeshData>& sharedMesh() const { return mesh_; }
    bool convex() const { return convex_; }
    void set_convex(bool value);

private:
    std::shared_ptr<const MeshData> mesh_;
    bool convex_ = false;
};

}  // namespace engine
