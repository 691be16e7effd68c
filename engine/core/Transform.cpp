/*
 * Keeps a local position, rotation and scale per node and derives world values from them on
 * demand. Setters change local values and call MarkDirty, which flags the subtree; the world
 * getters recompute through the parents and cache the result. World setters convert into the
 * parent's space and go through the local ones. A node's cached value is clean only if the same
 * value is clean in its ancestors, and MarkDirty depends on that to stop early.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <string_view>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace engine {
namespace {

// fmod keeps the sign, so -90 becomes 270 after the correction, and 725 becomes 5.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f; // keep 360 - epsilon from reading as a full turn
    return d;
}

} // namespace

glm::quat Transform::FromEulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Applied to a vector, this turns about Z first, then X, then Y. ToEulerDegrees must extract
    // in the same YXZ order.
    return qy * qx * qz;
}

// The angles give the same rotation but not always the numbers that were set, since X comes out
// between -90 and 90 before wrapping: (100, 0, 0) reads back as (80, 180, 180).
glm::vec3 Transform::ToEulerDegrees(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::vec3 Transform::LocalEulerAngles() const { return ToEulerDegrees(_localRotation); }

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalizing here stops rounding errors from building up over repeated Rotate calls.
    _localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEulerDegrees(degrees)); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }

glm::quat Transform::Rotation() const {
    if (_rotationDirty) {
        _worldRotation = _parent ? glm::normalize(_parent->Rotation() * _localRotation) : _localRotation;
        _rotationDirty = false;
    }
    return _worldRotation;
}

glm::vec3 Transform::EulerAngles() const { return ToEulerDegrees(Rotation()); }

// A plain product per axis that ignores rotations between the levels: parent (2, 1, 1) and local
// (3, 1, 1) give (6, 1, 1) however the child is turned.
glm::vec3 Transform::LossyScale() const {
    if (_scaleDirty) {
        _worldScale = _parent ? _parent->LossyScale() * _localScale : _localScale;
        _scaleDirty = false;
    }
    return _worldScale;
}

void Transform::SetPosition(const glm::vec3& p) {
    // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as local x = 2.
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // Rotation() multiplies the parent's rotation by the local one, so the parent's inverse on the
    // left cancels it and leaves q.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEulerDegrees(degrees)); }

const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (_dirty) {
        // Translate * rotate * scale written out, and the parent's product without the terms
        // the local matrix's last row zeroes: the same values for a fraction of the work (a
        // moved UI element re-reads every matrix below it). Only the sign of a zero can differ.
        const glm::mat3 r = glm::mat3_cast(_localRotation);
        const glm::vec3 a = r[0] * _localScale.x, b = r[1] * _localScale.y, c = r[2] * _localScale.z;
        const glm::vec3& p = _localPosition;
        if (_parent) {
            const glm::mat4& m = _parent->LocalToWorldMatrix();
            _world[0] = m[0] * a.x + m[1] * a.y + m[2] * a.z;
            _world[1] = m[0] * b.x + m[1] * b.y + m[2] * b.z;
            _world[2] = m[0] * c.x + m[1] * c.y + m[2] * c.z;
            _world[3] = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
        } else {
            _world = glm::mat4(glm::vec4(a, 0.0f), glm::vec4(b, 0.0f), glm::vec4(c, 0.0f), glm::vec4(p, 1.0f));
        }
        // The parent's matrix was brought up to date first, which keeps the rule that a clean node
        // has clean ancestors.
        _dirty = false;
    }
    return _world;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Rotate(const glm::vec3& localEulerDegrees) {
    SetLocalRotation(_localRotation * FromEulerDegrees(localEulerDegrees));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 forward = target - Position();
    // A target at the same position gives no direction to normalize, so the rotation stays as it
    // is.
    if (glm::dot(forward, forward) < 1e-12f) return;
    forward = glm::normalize(forward);
    glm::vec3 up = worldUp;
    // Within about 0.8 degrees of the up axis the cross product below nearly vanishes, so another
    // axis stands in.
    if (std::abs(glm::dot(forward, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Columns right, up, forward with forward on +Z (left-handed basis).
    const glm::vec3 right = glm::normalize(glm::cross(up, forward));
    const glm::vec3 trueUp = glm::cross(forward, right);
    SetRotation(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

// Siblings may share a name: when the rest of the path fails under one, the next is tried.
// Inactive objects are found too, unlike in Scene::Find.
Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : _children) {
        if (child->GetGameObject().Name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// True for the transform itself as well; Scene::Reparent uses this to refuse cycles.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

int Transform::SiblingIndex() const {
    if (!_parent) return 0;
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& list = _parent->_children;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, against the shortened list: with four siblings, 9 becomes 3, the
    // last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    _owner.NoteChange();
}

void Transform::AttachTo(Transform* parent, bool worldPositionStays) {
    // These reads must come before the parent changes. They also clean all three flags, so the
    // MarkDirty below cannot return early and reaches the descendants.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = _parent ? _parent->LossyScale() : glm::vec3(1.0f);
        // Dividing by the magnitude and restoring the sign afterwards avoids a division by zero.
        // World scale 6 under parent scale -2 gives 6 / 2 * -1 = -3, and -2 * -3 is 6 again.
        SetLocalScale(worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale));
    }
}

void Transform::MarkDirty() {
    // All three flags must be set to stop here: if only the matrix is dirty, a descendant may
    // still hold a clean rotation or scale.
    if (_dirty && _rotationDirty && _scaleDirty)
        return; // so are all descendants
    if (_watched) _owner.NoteChange();
    _dirty = true;
    _rotationDirty = true;
    _scaleDirty = true;
    for (Transform* child : _children) child->MarkDirty();
}

} // namespace engine
