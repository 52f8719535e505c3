#pragma once
// A clean physics world per test, and small builders for the shapes the tests drop into it.
#include <cmath>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Physics.hpp"
#include "support/EngineFixture.hpp"

namespace physics_test {

class PhysicsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics::ResetSettings();
        engine::Layers::ResetNames();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Physics::ResetSettings();
    }
    // Frames of exactly one fixed step each.
    void Steps(int n) { Frames(n, engine::Time::fixedDeltaTime()); }
};

inline engine::GameObject* StaticBox(engine::Vector3 position, engine::Vector3 size,
                                     engine::Quaternion rotation = engine::Quaternion::identity(),
                                     const char* name = "box") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPositionAndRotation(position, rotation);
    go->AddComponent<engine::BoxCollider>()->set_size(size);
    return go;
}

inline engine::Rigidbody* BodyWith(engine::GameObject* go, float mass, bool gravity = true) {
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->set_mass(mass);
    rb->set_useGravity(gravity);
    return rb;
}

inline engine::Rigidbody* DynamicSphere(engine::Vector3 position, float radius, float mass = 1.0f,
                                        bool gravity = true, const char* name = "sphere") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->set_position(position);
    go->AddComponent<engine::SphereCollider>()->set_radius(radius);
    return BodyWith(go, mass, gravity);
}

inline engine::Rigidbody* DynamicBox(engine::Vector3 position, engine::Vector3 size, float mass = 1.0f,
                                     bool gravity = true, const char* name = "crate") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->set_position(position);
    go->AddComponent<engine::BoxCollider>()->set_size(size);
    return BodyWith(go, mass, gravity);
}

// A channel running down along +z: a half circle of `radius` made of `segments` facets (odd, so the bottom
// is one flat strip), rows `rowLength` apart, falling by tan(slopeDeg) per metre. Triangles face inwards.
inline engine::MeshCollider::MeshData HalfPipe(float length, float radius, int segments, float rowLength,
                                               float slopeDeg) {
    engine::MeshCollider::MeshData m;
    const int rows = static_cast<int>(std::ceil(length / rowLength)) + 1;
    const float drop = std::tan(slopeDeg * engine::Mathf::Deg2Rad);
    for (int j = 0; j < rows; ++j) {
        float z = j * rowLength;
        for (int i = 0; i <= segments; ++i) {
            float phi = (-90.0f + 180.0f * i / segments) * engine::Mathf::Deg2Rad;
            m.vertices.push_back({radius * std::sin(phi), -radius * std::cos(phi) - z * drop, z});
        }
    }
    const int w = segments + 1;
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i < segments; ++i) {
            int a = j * w + i, b = a + 1, c = a + w, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}

}  // namespace physics_test
