// The cost of the physics layer over Bullet itself: a 200 m triangle-mesh half-pipe with 8 boat bodies and
// 8 ragdolls of 10 jointed capsules, stepped 1000 times through engine/physics (real frames of one fixed
// step each) and once more through Bullet directly with the same shapes, joints and settings.
// The last line is the ratio of the two times.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/AppLoop.hpp"

using namespace engine;

namespace {

// Builds one scene twice from shared tables and times the same number of steps on each. HalfPipe,
// BoatStart, RagdollStart and kBones feed both BuildEngineScene and RawScene, so a change there
// reaches both sides, while settings written in only one builder must be matched by hand in the
// other. RunEngine and RunRaw build outside the clock and return milliseconds. main alternates
// them and divides the best engine time by the best raw time.
constexpr int kSteps = 1000;
constexpr int kBoats = 8;
constexpr int kRagdolls = 8;
constexpr float kDt = 0.02f;
constexpr float kLength = 200.0f, kRadius = 5.0f, kRow = 1.5f, kSlopeDeg = 4.0f;
constexpr int kSegments = 11;

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

// Sweeps a half circle along z in rows 1.5 m apart, each row lower than the last by the slope. For
// 200 m that is ceil(133.3) + 1 = 135 rows, the last at z = 201, with 12 vertices each: 1620
// vertices and 134 * 11 * 2 = 2948 triangles.
Mesh HalfPipe() {
    Mesh m;
    const int rows = static_cast<int>(std::ceil(kLength / kRow)) + 1;
    const float drop = std::tan(kSlopeDeg * Mathf::Deg2Rad);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i <= kSegments; ++i) {
            // Runs from -90 degrees (left rim, x = -5) to +90 (right rim). The odd segment count
            // leaves no vertex at 0, so the bottom is a flat strip between -8.2 and +8.2 degrees.
            float phi = (-90.0f + 180.0f * i / kSegments) * Mathf::Deg2Rad;
            float z = j * kRow;
            m.vertices.push_back({kRadius * std::sin(phi), -kRadius * std::cos(phi) - z * drop, z});
        }
    const int w = kSegments + 1;
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i < kSegments; ++i) {
            // a and b are neighbours in one row, c and d the same pair in the next. Both triangles
            // are wound so that (second - first) x (third - first) points up into the pipe;
            // swapping two indices would turn the face over.
            int a = j * w + i, b = a + 1, c = a + w, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}

// Lowest point of the ideal circle at this z. The flat strip of the mesh lies about 5 cm higher,
// since 5 * cos(8.2 degrees) is 4.95.
float FloorAt(float z) {
    return -kRadius - z * std::tan(kSlopeDeg * Mathf::Deg2Rad);
}

// Three lanes at x = -1.5, 0 and 1.5, with 6 m between boats along the pipe: boat 4 gets x = 0, z
// = 28.
Vector3 BoatStart(int i) {
    return {(i % 3 - 1) * 1.5f, FloorAt(4.0f + 6.0f * i) + 0.6f, 4.0f + 6.0f * i};
}
// The z values fall halfway between the boats (7, 13, ... against 4, 10, ...). The shins end 0.1 +
// 0.47 + 0.45 = 1.02 m below the pelvis, so a start 2.2 m up leaves the ragdoll a drop of a little
// over a metre.
Vector3 RagdollStart(int i) {
    return {(i % 2) * 2.0f - 1.0f, FloorAt(7.0f + 6.0f * i) + 2.2f, 7.0f + 6.0f * i};
}

// Ten bones: origin relative to the parent's origin, capsule along `dir` towards `sign`.
struct BoneSpec {
    // Index into kBones, -1 for the root. A parent must stand before its children, because both
    // builders look it up in the list they are still filling.
    int parent;
    Vector3 local;
    int dir;
    // The length includes both round caps. A sign of 0 centres the capsule on the bone's origin.
    float sign, radius, length, mass;
    // Unit vectors at right angles to each other; RawScene takes their cross product as the third
    // joint axis, which would not give a rotation otherwise.
    Vector3 twist, swing;
};
const BoneSpec kBones[] = {
    {-1, {0, 0, 0}, 0, 0, 0.15f, 0.4f, 10, {1, 0, 0}, {0, 1, 0}},          // pelvis (centred)
    {0, {0, 0.2f, 0}, 1, 1, 0.15f, 0.6f, 12, {0, 1, 0}, {1, 0, 0}},        // chest and head
    {1, {-0.25f, 0.4f, 0}, 0, -1, 0.06f, 0.3f, 2, {-1, 0, 0}, {0, 1, 0}},  // upper arms
    {2, {-0.32f, 0, 0}, 0, -1, 0.05f, 0.3f, 1.5f, {-1, 0, 0}, {0, 1, 0}},  // lower arms
    {1, {0.25f, 0.4f, 0}, 0, 1, 0.06f, 0.3f, 2, {1, 0, 0}, {0, 1, 0}},
    {4, {0.32f, 0, 0}, 0, 1, 0.05f, 0.3f, 1.5f, {1, 0, 0}, {0, 1, 0}},
    {0, {-0.1f, -0.1f, 0}, 1, -1, 0.08f, 0.45f, 6, {0, -1, 0}, {1, 0, 0}},  // thighs
    {6, {0, -0.47f, 0}, 1, -1, 0.07f, 0.45f, 4, {0, -1, 0}, {1, 0, 0}},     // shins
    {0, {0.1f, -0.1f, 0}, 1, -1, 0.08f, 0.45f, 6, {0, -1, 0}, {1, 0, 0}},
    {8, {0, -0.47f, 0}, 1, -1, 0.07f, 0.45f, 4, {0, -1, 0}, {1, 0, 0}},
};
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);

// Half the length away from the joint, so the capsule starts at the bone's origin: an upper arm
// with sign -1 and length 0.3 is centred at -0.15 on x.
Vector3 CapsuleCentre(const BoneSpec& b) {
    Vector3 c;
    c[b.dir] = b.sign * 0.5f * b.length;
    return c;
}

// ---- Through the engine ----------------------------------------------------------------------------------

void BuildEngineScene(const Mesh& mesh) {
    auto* track = GameObject::Create("track");
    track->AddComponent<MeshCollider>()->SetMesh(mesh.vertices, mesh.triangles);
    for (int i = 0; i < kBoats; ++i) {
        auto* boat = GameObject::Create("boat");
        boat->transform()->set_position(BoatStart(i));
        boat->AddComponent<SphereCollider>()->set_radius(0.5f);
        auto* rb = boat->AddComponent<Rigidbody>();
        // No mass is set here while RawScene passes 1.0, so the two scenes match only as long as
        // the engine's default mass is 1.
        rb->set_constraints(RigidbodyConstraints::FreezeRotation);
    }
    for (int r = 0; r < kRagdolls; ++r) {
        std::vector<Transform*> bones;
        for (const BoneSpec& b : kBones) {
            Transform* parent = b.parent < 0 ? nullptr : bones[static_cast<size_t>(b.parent)];
            auto* go = GameObject::Create("bone", parent);
            // Only the root gets a position in the scene; the others are offsets from their
            // parent. RawScene has no hierarchy and adds the same offsets up itself.
            go->transform()->set_localPosition(parent ? b.local : RagdollStart(r));
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->set_direction(b.dir);
            cap->set_radius(b.radius);
            cap->set_height(b.length);
            cap->set_center(CapsuleCentre(b));
            go->AddComponent<Rigidbody>()->set_mass(b.mass);
            // The parent's Rigidbody already exists at this point, because parents come first in
            // kBones. The joint's limits stay at the engine's defaults, which RawScene has to
            // spell out.
            if (parent) {
                auto* j = go->AddComponent<CharacterJoint>();
                j->set_connectedBody(parent->GetComponent<Rigidbody>());
                j->set_axis(b.twist);
                j->set_swingAxis(b.swing);
            }
            bones.push_back(go->transform());
        }
    }
}

double RunEngine(const Mesh& mesh) {
    SceneManager::UnloadAll();
    Time::Reset();
    BuildEngineScene(mesh);
    auto t0 = std::chrono::steady_clock::now();
    // Advances by the same 0.02 s that RunRaw passes to Bullet, so both sides simulate 20 s.
    for (int i = 0; i < kSteps; ++i)
        AppLoop::Frame(kDt);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    SceneManager::UnloadAll();
    return ms;
}

// ---- Bullet alone ----------------------------------------------------------------------------------------

bool AdjustEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                 const btCollisionObjectWrapper* w1, int part1, int index1) {
    // The helper expects the triangle first, so the second object goes in front with its own part
    // and index. It corrects contact normals at edges shared by two triangles, where a sliding
    // body would otherwise catch on the seam.
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    return true;
}

// Member order matters: the world is given pointers to the four members above it, so they must be
// constructed before it and destroyed after it.
struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // The mesh array keeps pointers into these two vectors instead of copying them, so they must
    // not be resized or freed while the track shape is in use.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btBvhTriangleMeshShape> trackShape;
    btTriangleInfoMap edgeInfo;
    btCollisionObject track;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    // The shape is borrowed and must outlive the body. The returned pointer stays valid as the
    // list grows, because the list holds owning pointers and not the bodies themselves. The
    // damping comes to 1 - 0.999^50, about 0.049.
    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        body->setSleepingThresholds(0.1f, 0.1f);
        // The engine's default angular drag (0.05 per second), expressed the way Bullet damps.
        body->setDamping(0.0f, 1.0f - std::pow(1.0f - 0.05f * kDt, 1.0f / kDt));
        world.addRigidBody(body);
        return body;
    }

    explicit RawScene(const Mesh& mesh) {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (Vector3 v : mesh.vertices)
            vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices = mesh.triangles;
        meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(mesh.vertices.size()), vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        trackShape = std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true, true);
        // Records the angles between neighbouring triangles and attaches the map to the shape.
        // AdjustEdges depends on it, so it has to be filled before the first step.
        btGenerateInternalEdgeInfo(trackShape.get(), &edgeInfo);
        track.setCollisionShape(trackShape.get());
        // Bullet calls the contact callback only for pairs in which an object carries the custom
        // material flag, so without it AdjustEdges would not run.
        track.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        world.addCollisionObject(&track, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // A global shared by all Bullet worlds in the process. The destructor clears it, so a
        // second RawScene alive at the same time would lose its edge correction.
        gContactAddedCallback = AdjustEdges;

        for (int i = 0; i < kBoats; ++i) {
            shapes.push_back(std::make_unique<btSphereShape>(0.5f));
            Vector3 p = BoatStart(i);
            btRigidBody* boat = AddBody(shapes.back().get(), 1.0f, btVector3(p.x, p.y, p.z));
            boat->setAngularFactor(btVector3(0, 0, 0));
        }
        for (int r = 0; r < kRagdolls; ++r) {
            std::vector<Vector3> origins;
            std::vector<btRigidBody*> rag;
            for (const BoneSpec& b : kBones) {
                Vector3 origin =
                    b.parent < 0 ? RagdollStart(r) : origins[static_cast<size_t>(b.parent)] + b.local;
                origins.push_back(origin);
                // Bullet's capsule height leaves out the caps: an upper arm of length 0.3 and
                // radius 0.06 has a cylinder of 0.18.
                float cylinder = b.length - 2.0f * b.radius;
                // The plain capsule lies along y, so only directions 0 and 1 are covered; a bone
                // along z would need a case of its own.
                if (b.dir == 0)
                    shapes.push_back(std::make_unique<btCapsuleShapeX>(b.radius, cylinder));
                else
                    shapes.push_back(std::make_unique<btCapsuleShape>(b.radius, cylinder));
                // A Bullet body's origin is its centre of mass, so the body sits at the capsule's
                // centre and not at the joint, as the engine's bone does.
                Vector3 c = origin + CapsuleCentre(b);
                btRigidBody* body = AddBody(shapes.back().get(), b.mass, btVector3(c.x, c.y, c.z));
                rag.push_back(body);
                if (b.parent < 0) continue;
                btVector3 x(b.twist.x, b.twist.y, b.twist.z), y(b.swing.x, b.swing.y, b.swing.z);
                // Completes a right-handed set of axes. For the chest, twist (0,1,0) and swing
                // (1,0,0) give (0,0,-1).
                btVector3 z = x.cross(y);
                // The matrix constructor takes its values row by row, so this order puts the three
                // axes in the columns and the frame maps joint space to world space.
                btTransform frame(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                                  btVector3(origin.x, origin.y, origin.z));
                btRigidBody* parent = rag[static_cast<size_t>(b.parent)];
                // The same world frame is expressed in each body's own space, so the joint starts
                // with no offset and no angle.
                auto j = std::make_unique<btGeneric6DofSpring2Constraint>(
                    *body, *parent, body->getWorldTransform().inverse() * frame,
                    parent->getWorldTransform().inverse() * frame, RO_XYZ);
                // Equal lower and upper limits lock all three linear axes and hold the bones
                // together at the joint.
                j->setLinearLowerLimit(btVector3(0, 0, 0));
                j->setLinearUpperLimit(btVector3(0, 0, 0));
                float d2r = Mathf::Deg2Rad;
                // Twist may run from -20 to 70 degrees, both swings 40 either way.
                j->setAngularLowerLimit(btVector3(-20 * d2r, -40 * d2r, -40 * d2r));
                j->setAngularUpperLimit(btVector3(70 * d2r, 40 * d2r, 40 * d2r));
                // The flag turns off collisions between the two joined bodies, whose capsules
                // overlap or nearly touch at the joint.
                world.addConstraint(j.get(), true);
                joints.push_back(std::move(j));
            }
        }
    }
    // Joints, bodies and track are declared after the world and so are destroyed before it. They
    // are taken out here first, joints ahead of the bodies they refer to, so the world is not left
    // with dangling pointers.
    ~RawScene() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        world.removeCollisionObject(&track);
        gContactAddedCallback = nullptr;
    }
};

double RunRaw(const Mesh& mesh) {
    auto scene = std::make_unique<RawScene>(mesh);
    auto t0 = std::chrono::steady_clock::now();
    // With one substep allowed and a fixed step equal to the time passed, each call does exactly
    // one step.
    for (int i = 0; i < kSteps; ++i)
        scene->world.stepSimulation(kDt, 1, kDt);
    // The elapsed time is computed before the scene goes out of scope, so tearing it down is not
    // counted.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    Mesh mesh = HalfPipe();
    // Alternate the two and keep each one's best of five, so a busy moment on the machine does not decide.
    double engineMs = 1e30, rawMs = 1e30;
    for (int round = 0; round < 5; ++round) {
        rawMs = std::min(rawMs, RunRaw(mesh));
        engineMs = std::min(engineMs, RunEngine(mesh));
    }
    std::printf("bodies: %d, steps: %d\n", kBoats + kRagdolls * kBoneCount, kSteps);
    std::printf("physics_raw_ms: %.1f\n", rawMs);
    std::printf("physics_engine_ms: %.1f\n", engineMs);
    // 1.0 would mean the layer costs nothing; 1.2 means 20 % more time than Bullet alone.
    std::printf("physics_overhead_ratio: %.3f\n", engineMs / rawMs);
    return 0;
}
