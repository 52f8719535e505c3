#pragma once
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Quaternion.hpp"

namespace engine {

class GameObject;

// Position, rotation and scale of a game object, relative to its parent. Children are ordered.
class Transform : public Component {
public:
    enum class Space { World, Self };

    Transform() = default;
    Transform(const Transform& o);
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }
    void set_up(Vector3 u) { set_rotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vector3 v, Space space = Space::Self);
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float angle, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up()) {
        if (target) LookAt(target->position(), worldUp);
    }

    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void set_parent(Transform* p) { SetParent(p, true); }
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    // "a/b/c": a child path below this transform; nullptr when any step is missing.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Fires after the local position, rotation, scale or parent changed (for layout and renderers).
    virtual void OnTransformChanged() {}
    // Bumped on every change of this transform or an ancestor: cheap "did it move" checks.
    uint32_t version() const;
    // Bumped on every pose, scale or parent change of any transform and on every layer change: a mirror
    // of the whole scene (the physics world) skips its walk over the objects when this has not moved.
    static uint64_t sceneChanges() { return sceneChanges_; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void RemoveChild(Transform* child);

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 localToWorld_;
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true;
    mutable uint32_t version_ = 1;
    static inline uint64_t sceneChanges_ = 0;
};

}  // namespace engine
