/*
 * Keeps a node's own flags and change stamps, and hands reparenting and activation hooks to its
 * Scene. Whether a node is active is worked out by walking up the parents, not stored. Parent
 * links live in the Transform, which leads back to its object.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(scene), _name(std::move(name)) {}

GameObject::~GameObject() {
    // A child kept alive by someone else's shared_ptr must not point at this transform.
    for (auto& child : _children) child->_transform.AttachTo(nullptr, false);
}

Runtime& GameObject::GetRuntime() const { return _scene.GetRuntime(); }

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->Parent())
        if (!o->_activeSelf || o->_destroyed) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) return;
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    NoteChange();
    const bool now = ActiveInHierarchy();
    // Hooks follow the state in the hierarchy, not the flag: under an inactive parent both was and
    // now are false, so only the flag changes.
    if (!was && now) _scene.OnActivated(*this);
    if (was && !now) _scene.OnDeactivated(*this);
}

void GameObject::SetLayerRecursively(int layer) {
    _layer = layer;
    for (auto& child : _children) child->SetLayerRecursively(layer);
}

void GameObject::NoteChange() {
    _scene.NoteChange();
    const unsigned long long stamp = _scene.ChangeStamp();
    // Ancestors take the same stamp, so a walk from the root can pass over subtrees with an old
    // one.
    for (GameObject* o = this; o; o = o->Parent()) o->_changedAt = stamp;
}

GameObject* GameObject::Parent() const {
    Transform* parent = _transform.Parent();
    return parent ? &parent->GetGameObject() : nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    _scene.Reparent(*this, parent, worldPositionStays);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = _transform.Find(path);
    return t ? &t->GetGameObject() : nullptr;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    // Owner and self handle are set before OnAttached, so the scene receives a component that
    // already knows its object.
    component->_owner = this;
    component->_self = component;
    _components.push_back(component);
    ++_componentsVersion;
    NoteChange();
    _scene.OnAttached(*component);
}

} // namespace engine
