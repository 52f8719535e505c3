// Collision shapes of colliders, and the compound shape, centre of mass and inertia of bodies.
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/detail/PhysicsWorld.hpp"

namespace engine::physics_detail {
namespace {

constexpr float kMinExtent = 1e-4f;
constexpr int kMaxHullPoints = 64;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

std::unique_ptr<btCollisionShape> MakeBox(btVector3 half) {
    half.setMax(btVector3(kMinExtent, kMinExtent, kMinExtent));
    auto box = std::make_unique<btBoxShape>(half);
    // The margin sits inside the box; small boxes need a smaller one.
    box->setMargin(std::min(0.04f, 0.5f * half[half.minAxis()]));
    // Faces, not just support points: a box resting on triangles gets its whole face of contacts each step
    // instead of rocking from corner to corner.
    box->initializePolyhedralFeatures();
    return box;
}

std::unique_ptr<btCollisionShape> MakeHull(const std::vector<btVector3>& points) {
    auto hull = std::make_unique<btConvexHullShape>(&points[0].x(), static_cast<int>(points.size()),
                                                    sizeof(btVector3));
    hull->setMargin(0.01f);
    if (points.size() <= kMaxHullPoints) return hull;
    // Large meshes: keep a simplified hull so contacts stay cheap.
    btShapeHull reduced(hull.get());
    reduced.buildHull(hull->getMargin());
    auto small = std::make_unique<btConvexHullShape>(&reduced.getVertexPointer()->x(), reduced.numVertices(),
                                                     sizeof(btVector3));
    small->setMargin(0.01f);
    return small;
}

bool NearIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-10f && std::fabs(t.getRotation().w()) > 1.0f - 1e-7f;
}

}  // namespace

void World::BuildShape(ColliderImpl* ci) {
    Collider* c = ci->collider;
    Vector3 scale = ci->transform->lossyScale();
    Vector3 as = Abs(scale);
    ci->bakedScale = scale;
    ci->shape.reset();
    ci->meshArray.reset();
    ci->triangleInfo.reset();
    ci->meshVertices.clear();
    ci->meshIndices.clear();
    ci->concave = false;
    ci->offset = btVector3(0, 0, 0);
    ci->volume = 0.0f;
    switch (c->kind()) {
        case Collider::Kind::Box: {
            auto* box = static_cast<BoxCollider*>(c);
            Vector3 half = Vector3::Scale(Abs(box->size()), as) * 0.5f;
            ci->shape = MakeBox(ToBt(half));
            ci->offset = ToBt(Vector3::Scale(box->center(), scale));
            ci->volume = 8.0f * std::max(half.x, kMinExtent) * std::max(half.y, kMinExtent) *
                         std::max(half.z, kMinExtent);
            break;
        }
        case Collider::Kind::Sphere: {
            auto* sphere = static_cast<SphereCollider*>(c);
            float r =
                std::max(kMinExtent, std::fabs(sphere->radius()) * std::max(as.x, std::max(as.y, as.z)));
            ci->shape = std::make_unique<btSphereShape>(r);
            ci->offset = ToBt(Vector3::Scale(sphere->center(), scale));
            ci->volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            break;
        }
        case Collider::Kind::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(c);
            int dir = std::clamp(cap->direction(), 0, 2);
            float radial = dir == 0   ? std::max(as.y, as.z)
                           : dir == 1 ? std::max(as.x, as.z)
                                      : std::max(as.x, as.y);
            float r = std::max(kMinExtent, std::fabs(cap->radius()) * radial);
            float h = std::max(std::fabs(cap->height()) * as[dir], 2.0f * r);
            float cylinder = h - 2.0f * r;
            if (dir == 0)
                ci->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (dir == 1)
                ci->shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                ci->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            ci->offset = ToBt(Vector3::Scale(cap->center(), scale));
            ci->volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
            break;
        }
        case Collider::Kind::Mesh: {
            auto* mc = static_cast<MeshCollider*>(c);
            const auto& mesh = mc->sharedMesh();
            if (!mesh || mesh->triangles.size() < 3 || mesh->vertices.size() < 3)
                return;  // nothing to collide with
            bool dynamicBody = ci->body && !ci->body->rb->isKinematic();
            if (mc->convex() || dynamicBody) {
                std::vector<btVector3> points;
                points.reserve(mesh->vertices.size());
                for (Vector3 v : mesh->vertices)
                    points.push_back(ToBt(Vector3::Scale(v, scale)));
                ci->shape = MakeHull(points);
                btVector3 mn, mx;
                ci->shape->getAabb(btTransform::getIdentity(), mn, mx);
                btVector3 e = mx - mn;
                // A hull's volume is not worth computing exactly here: half its box is close for mass shares.
                ci->volume = 0.5f * std::max(e.x(), kMinExtent) * std::max(e.y(), kMinExtent) *
                             std::max(e.z(), kMinExtent);
                break;
            }
            ci->concave = true;
            ci->meshVertices.reserve(mesh->vertices.size() * 3);
            for (Vector3 v : mesh->vertices) {
                Vector3 s = Vector3::Scale(v, scale);
                ci->meshVertices.insert(ci->meshVertices.end(), {s.x, s.y, s.z});
            }
            ci->meshIndices = mesh->triangles;
            // A mirrored scale turns the triangles over; keep their front faces where they were.
            if (scale.x * scale.y * scale.z < 0.0f)
                for (size_t i = 0; i + 2 < ci->meshIndices.size(); i += 3)
                    std::swap(ci->meshIndices[i + 1], ci->meshIndices[i + 2]);
            int triangles = static_cast<int>(ci->meshIndices.size() / 3);
            ci->meshArray = std::make_unique<btTriangleIndexVertexArray>(
                triangles, ci->meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(mesh->vertices.size()), ci->meshVertices.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            auto tri = std::make_unique<btBvhTriangleMeshShape>(ci->meshArray.get(), true, true);
            // Seams between triangles would catch sliding bodies; record each edge's neighbours so the
            // contact callback can smooth the normals there.
            ci->triangleInfo = std::make_unique<btTriangleInfoMap>();
            if (mesh->edgeNeighbours.empty()) {
                btGenerateInternalEdgeInfo(tri.get(), ci->triangleInfo.get());
            } else {
                // The edge info of the mesh together with its neighbours, computed on a scratch shape
                // that lists the neighbours after the mesh's own triangles: the own triangles keep their
                // indices, so the map fits the real shape (the neighbours' entries are never asked for).
                std::vector<btScalar> vertices = ci->meshVertices;
                std::vector<int> indices = ci->meshIndices;
                const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
                for (size_t k = 0; k < mesh->edgeNeighbours.size(); ++k) {
                    Vector3 s = Vector3::Scale(mesh->edgeNeighbours[k], scale);
                    vertices.insert(vertices.end(), {s.x, s.y, s.z});
                    indices.push_back(static_cast<int>(mesh->vertices.size() + k));
                    if (mirrored && k % 3 == 2)
                        std::swap(indices[indices.size() - 1], indices[indices.size() - 2]);
                }
                btTriangleIndexVertexArray array(static_cast<int>(indices.size() / 3), indices.data(),
                                                 static_cast<int>(3 * sizeof(int)),
                                                 static_cast<int>(vertices.size() / 3), vertices.data(),
                                                 static_cast<int>(3 * sizeof(btScalar)));
                btBvhTriangleMeshShape scratch(&array, true, true);
                btGenerateInternalEdgeInfo(&scratch, ci->triangleInfo.get());
                tri->setTriangleInfoMap(ci->triangleInfo.get());
            }
            ci->shape = std::move(tri);
            break;
        }
    }
    if (ci->shape) ci->shape->setUserPointer(ci);
}

void World::RebuildBody(BodyImpl* b) {
    if (CheckMutable("rebuild a body")) RebuildBodyShape(b);
}

void World::RebuildBodyShape(BodyImpl* b) {
    Changed();
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    btTransform tf(ToBt(b->transform->rotation()), ToBt(b->transform->position()));
    btTransform tfInv = tf.inverse();

    // Shape poses relative to the Transform, and the centre of mass by volume.
    std::vector<btTransform> rel;
    rel.reserve(b->solids.size());
    float totalVolume = 0.0f;
    btVector3 weighted(0, 0, 0);
    for (ColliderImpl* c : b->solids) {
        rel.push_back(tfInv * ShapeWorldPose(c));
        totalVolume += c->volume;
        weighted += rel.back().getOrigin() * c->volume;
    }
    if (rb->comOverridden_)
        b->com = ToBt(Vector3::Scale(rb->comOverride_, b->transform->lossyScale()));
    else if (totalVolume > 0.0f)
        b->com = weighted / totalVolume;
    else
        b->com = b->solids.empty() ? btVector3(0, 0, 0) : rel[0].getOrigin();

    btTransform toCom(btQuaternion::getIdentity(), -b->com);
    bool direct = b->solids.size() == 1 && NearIdentity(toCom * rel[0]);
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &emptyShape_;
    if (direct) {
        shape = b->solids[0]->shape.get();
        b->solids[0]->local = btTransform::getIdentity();
        b->solids[0]->childIndex = -1;
    } else if (!b->solids.empty()) {
        compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->solids.size()));
        for (size_t i = 0; i < b->solids.size(); ++i) {
            ColliderImpl* c = b->solids[i];
            c->local = toCom * rel[i];
            c->childIndex = static_cast<int>(i);
            compound->addChildShape(c->local, c->shape.get());
        }
        shape = compound.get();
    }

    // Inertia about the centre of mass, each shape's share of the mass by volume (parallel axes).
    float mass = std::max(rb->mass(), 1e-7f);
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (totalVolume > 0.0f) {
        for (ColliderImpl* c : b->solids) {
            if (c->volume <= 0.0f) continue;
            float m = mass * c->volume / totalVolume;
            btVector3 li;
            c->shape->calculateLocalInertia(m, li);
            const btMatrix3x3& r = c->local.getBasis();
            btMatrix3x3 diag(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
            btMatrix3x3 rotated = r * diag * r.transpose();
            btVector3 d = c->local.getOrigin();
            float dd = d.length2();
            btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                              dd - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                              dd - d.z() * d.z());
            for (int row = 0; row < 3; ++row)
                inertia[row] += rotated[row] + shift[row] * m;
        }
        b->inertia = btVector3(inertia[0][0], inertia[1][1], inertia[2][2]);
    } else {
        b->inertia = btVector3(mass / 6.0f, mass / 6.0f, mass / 6.0f);  // a unit cube's
    }
    b->inertia.setMax(btVector3(mass * 1e-6f, mass * 1e-6f, mass * 1e-6f));

    // Swap the shape in, keeping the Transform where it is and the velocity as it was.
    btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
    body->setCollisionShape(shape);
    b->compound = std::move(compound);
    btTransform frame = BodyFrameFromTransform(b);
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    UpdateBodySettings(b);
    body->setLinearVelocity(v);
    body->setAngularVelocity(w);
    if (body->isInWorld()) {
        RefreshPairs(body);
        dynamics_->updateSingleAabb(body);
    }
    b->written = false;
    // Joints hold frames relative to the centre of mass: rebuild them against the new one.
    RemoveBodyJoints(b);
}

}  // namespace engine::physics_detail
