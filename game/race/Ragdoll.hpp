#pragma once
// A rider's physical body. The rider carries an animated body (character) and a separate physical
// copy of it (ragdoll); at death the copy takes over at exactly the animated pose, detached from the
// racer. The two skeletons list their transforms in the same order under originalHip and ragdollHip
// (inactive ones included): the pose copy pairs them by position in that order.
#include <optional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace HC::Core {
class Player;
}

class Ragdoll : public engine::Behaviour {
public:
    bool ragdollEnabled = false;
    engine::Ref<engine::SkinnedMeshRenderer> graphicRender;  // the rider's body skin
    engine::Ref<engine::SkinnedMeshRenderer> helmetGraphic;  // the copy's helmet
    engine::Ref<engine::Transform> character;                // root of the animated body
    engine::Ref<engine::Transform> ragdoll;                  // root of the physical copy
    engine::Ref<engine::Transform> originalHip;
    engine::Ref<engine::Rigidbody> ragdollHip;

    // Switches the copy on; with epic, throws its hip; additionalForce (a velocity change) goes to every
    // body of the copy.
    void EpicRagdoll(HC::Core::Player* player, bool epic,
                     std::optional<engine::Vector3> additionalForce = {});
    void EnableRagdoll(HC::Core::Player* player);
    void DisableRagdoll(HC::Core::Player* player);
    virtual void ColorMesh(engine::Color color);
    void ColorPlayer(engine::Color color);

    // A bot's wreck is put to sleep this long after it went limp: by then it lies in the channel behind
    // the race, and a pile of wrecks sliding on the mesh would cost most of every physics step. A boat
    // that runs into a sleeping wreck wakes it.
    static constexpr float kSettleSeconds = 3.0f;

    void FixedUpdate() override;

    // The transforms of a skeleton in pose-copy order: the root, then depth-first in child order.
    static std::vector<engine::Transform*> Bones(engine::Transform* root);

private:
    engine::SkinnedMeshRenderer* CopySkin() const;

    bool settles_ = false;  // a bot's copy, not yet put to sleep
    float limpTime_ = 0.0f;
};
