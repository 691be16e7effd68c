#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// Y is up; Forward() is local +Z and Right() local +X (a left-handed convention, as the
// game's data assumes). Euler angles are degrees applied Z, then X, then Y.
// World matrices are cached and invalidated down the hierarchy on every local change.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return _owner; }

    glm::vec3 LocalPosition() const { return _localPosition; }
    glm::quat LocalRotation() const { return _localRotation; }
    glm::vec3 LocalScale() const { return _localScale; }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees);

    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const glm::vec3& localEulerDegrees);
    // Turns Forward() towards target, keeping Up() as close to worldUp as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    Transform* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(size_t i) const { return _children.at(i); }
    const std::vector<Transform*>& Children() const { return _children; }
    // Finds a descendant by name; "a/b" walks a path of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    // A watched transform notes a change on its object (GameObject::NoteChange) whenever it or
    // an ancestor changes: a layout that read its world matrix learns it is stale.
    void SetWatched(bool watched) { _watched = watched; }
    bool Watched() const { return _watched; }

    // Ownership moves with the parent; GameObject::SetParent is the public entry point.
    void AttachTo(Transform* parent, bool worldPositionStays);

    // Degrees from a quaternion in the Z-X-Y convention, each in [0, 360).
    static glm::vec3 ToEulerDegrees(const glm::quat& q);
    static glm::quat FromEulerDegrees(const glm::vec3& degrees);

private:
    void MarkDirty();

    GameObject& _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children; // owned through GameObject's child list
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1.0f};
    // World matrix, rotation and scale, cached until this or an ancestor changes. A dirty
    // transform's descendants are all dirty too (reading one cleans its ancestors first), so
    // marking stops at a transform that is already dirty.
    mutable glm::mat4 _world{1.0f};
    mutable glm::quat _worldRotation{1, 0, 0, 0};
    mutable glm::vec3 _worldScale{1.0f};
    mutable bool _dirty = true;
    mutable bool _rotationDirty = true;
    mutable bool _scaleDirty = true;
    bool _watched = false;
};

} // namespace engine
