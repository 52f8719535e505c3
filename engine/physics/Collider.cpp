/*
 * Connects collider components to the shared physics world: enabling registers them, disabling or
 * destroying removes them, and changes to shape or trigger state rebuild the registered entry. A
 * non-null impl_ marks a registered collider, and most methods test it before touching the world.
 * The world is obtained with Get when adding and with Current elsewhere, and is offered for
 * release after a removal on disable.
 */
#include "engine/physics/Collider.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/detail/PhysicsWorld.hpp"

namespace engine {
using physics_detail::World;

// Copies the settings but not impl_, so the copy does not share the original's registration.
Collider::Collider(const Collider& o)
    : Component(o), kind_(o.kind_), enabled_(o.enabled_), isTrigger_(o.isTrigger_), material_(o.material_) {}

// The world may already be gone at this point, hence the null check that the other removals do
// without.
Collider::~Collider() {
    if (impl_)
        if (World* w = World::Current()) w->RemoveCollider(this);
}

// A component switched off by its own flag stays out of the world even when its object becomes
// active.
void Collider::OnEnable() {
    if (enabled_) World::Get()->AddCollider(this);
}

void Collider::OnDisable() {
    if (!impl_) return;
    World::Current()->RemoveCollider(this);
    // Must follow the removal, since this collider may have been the last thing in the world.
    World::ReleaseIfEmpty();
}

void Collider::OnDestroy() {
    // Ignored pairs name colliders by id; a destroyed collider's entries can never match again.
    auto& pairs = physics_detail::GetSettings().ignoredPairs;
    if (pairs.empty()) return;
    const uint32_t id = static_cast<uint32_t>(GetInstanceID());
    std::erase_if(pairs, [id](uint64_t k) {
        // A key packs two ids, one in each 32-bit half, and this collider may be in either.
        return static_cast<uint32_t>(k >> 32) == id || static_cast<uint32_t>(k) == id;
    });
}

// The flag is stored even while the object is inactive; OnEnable reads it later. Only an active
// object that is not being destroyed changes the world at once.
void Collider::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || IsDestroyPending()) return;
    if (value) {
        World::Get()->AddCollider(this);
    } else if (impl_) {
        World::Current()->RemoveCollider(this);
        World::ReleaseIfEmpty();
    }
}

void Collider::set_isTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::set_material(const PhysicMaterial& m) {
    material_ = m;
}

// Without a registration there is nothing to rebuild, so the setters can be used before the
// collider is enabled.
void Collider::ShapeChanged() {
    if (impl_) World::Current()->RebuildCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return impl_ && impl_->body ? impl_->body->rb : nullptr;
}

// Gives a default Bounds while the collider is not registered or has no shape.
Bounds Collider::bounds() const {
    if (!impl_ || !impl_->shape) return Bounds();
    World* w = World::Current();
    // Sync comes before the pose is read, so that the box is taken from a synchronised world.
    w->Sync();
    // A collider with its own collision object uses that object's pose. Otherwise it is part of a
    // body, and its local offset is applied first, then the body's pose.
    btTransform pose = impl_->object ? impl_->object->getWorldTransform()
                                     : impl_->body->body->getWorldTransform() * impl_->local;
    btVector3 mn, mx;
    impl_->shape->getAabb(pose, mn, mx);
    Bounds b;
    b.SetMinMax(physics_detail::FromBt(mn), physics_detail::FromBt(mx));
    return b;
}

void BoxCollider::set_center(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::set_size(Vector3 s) {
    size_ = s;
    ShapeChanged();
}

void SphereCollider::set_center(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::set_radius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::set_center(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::set_radius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::set_height(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::set_direction(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider: direction ", axis, " is not 0, 1 or 2; keeping ", direction_);
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

namespace {
// Triangles whose indices do not all name a vertex are dropped (Bullet would read past the vertices).
std::shared_ptr<const MeshCollider::MeshData> Checked(std::shared_ptr<const MeshCollider::MeshData> mesh,
                                                      const GameObject* go) {
    if (!mesh) return mesh;
    const int n = static_cast<int>(mesh->vertices.size());
    const auto& t = mesh->triangles;
    auto bad = [n](int i) { return i < 0 || i >= n; };
    bool clean = t.size() % 3 == 0 && std::none_of(t.begin(), t.end(), bad);
    // Valid data is returned as the same pointer, so colliders sharing a mesh keep sharing it;
    // only bad data is copied, because the original is const.
    if (clean) return mesh;
    auto fixed = std::make_shared<MeshCollider::MeshData>();
    fixed->vertices = mesh->vertices;
    fixed->edgeNeighbours = mesh->edgeNeighbours;
    // Counts indices, not triangles: 7 indices with one bad triangle give 1 left over plus 3, so 4
    // are dropped and 3 kept.
    size_t dropped = t.size() % 3;
    // The bound skips an incomplete triple at the end, which is already counted above.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        if (bad(t[i]) || bad(t[i + 1]) || bad(t[i + 2])) {
            dropped += 3;
            continue;
        }
        fixed->triangles.insert(fixed->triangles.end(), {t[i], t[i + 1], t[i + 2]});
    }
    Log::Warning("MeshCollider on '", go ? go->name : std::string("?"), "': dropped ", dropped,
                 " triangle indices that do not name a vertex");
    return fixed;
}
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles,
                           std::vector<Vector3> edgeNeighbours) {
    auto data = std::make_shared<MeshData>();
    data->vertices = std::move(vertices);
    data->triangles = std::move(triangles);
    data->edgeNeighbours = std::move(edgeNeighbours);
    // Integer division cuts the list to whole triples, so 8 entries become 6.
    data->edgeNeighbours.resize(data->edgeNeighbours.size() / 3 * 3);
    SetSharedMesh(std::move(data));
}

// The mesh is checked before it is stored, so a rebuild sees only indices that name a vertex.
void MeshCollider::SetSharedMesh(std::shared_ptr<const MeshData> mesh) {
    mesh_ = Checked(std::move(mesh), gameObject());
    ShapeChanged();
}

void MeshCollider::set_convex(bool value) {
    if (convex_ == value) return;
    convex_ = value;
    ShapeChanged();
}

}  // namespace engine
