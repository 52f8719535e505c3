/*
 * Checks the arithmetic between local and world space, reparenting, and the turning and moving
 * helpers. Expected values are worked out by hand for a left-handed system with +y up, and
 * compared with a small tolerance because rotations do not come out exact.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

using TransformTest = testing_support::EngineTest;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, WorldAndLocalFollowTheParent) {
    auto* parent = GameObject::Create("p")->transform();
    auto* child = GameObject::Create("c", parent)->transform();
    parent->set_position({10, 0, 0});
    parent->set_rotation(Quaternion::Euler(0, 90, 0));
    parent->set_localScale({2, 2, 2});
    // Local (0,0,1) is scaled to (0,0,2), turned to (2,0,0), then shifted by the parent's 10 along
    // x.
    child->set_localPosition({0, 0, 1});
    // Left-handed: yaw 90 turns +z into +x.
    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1});
    ExpectNear(parent->TransformDirection(Vector3::forward()), {1, 0, 0});
    // The way back: the offset (0,0,4) from the parent turns by -90 to (-4,0,0), and halving it
    // for the scale gives (-2,0,0).
    child->set_position({10, 0, 4});
    ExpectNear(child->localPosition(), {-2, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsOrResetsTheWorldPose) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    a->set_position({5, 1, 0});
    b->set_position({1, 2, 3});
    // Passing true keeps the world pose, so the local position becomes (1,2,3) minus (5,1,0). The
    // false used for c keeps the local numbers and lets the world position move.
    b->SetParent(a, true);
    ExpectNear(b->position(), {1, 2, 3});
    ExpectNear(b->localPosition(), {-4, 1, 3});
    auto* c = GameObject::Create("c")->transform();
    c->set_position({1, 2, 3});
    c->SetParent(a, false);
    ExpectNear(c->localPosition(), {1, 2, 3});
    ExpectNear(c->position(), {6, 3, 3});
    EXPECT_EQ(a->childCount(), 2);
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    c->SetAsFirstSibling();
    EXPECT_EQ(a->GetChild(0), c);
    a->SetParent(c);  // a cycle is refused
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->Find("b"), b);
    EXPECT_EQ(a->Find("nothing"), nullptr);
}

TEST_F(TransformTest, LookAtAndRotate) {
    auto* t = GameObject::Create("t")->transform();
    t->LookAt(Vector3(0, 0, -5));
    ExpectNear(t->forward(), {0, 0, -1});
    t->set_rotation(Quaternion::identity());
    t->Rotate({0, 90, 0});
    ExpectNear(t->eulerAngles(), {0, 90, 0});
    // Moves along the object's own axes: after the 90 degree yaw, its forward is world +x.
    t->Translate({0, 0, 2});
    ExpectNear(t->position(), {2, 0, 0});
    t->RotateAround(Vector3::zero(), Vector3::up(), 90);
    ExpectNear(t->position(), {0, 0, -2});
}

}  // namespace
