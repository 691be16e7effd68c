#pragma once
// A named node of the scene: flags, a Transform, components and children.
// Always owned by a shared_ptr (scene roots by the Scene, children by their parent), so
// Handle() gives a weak reference that expires when the object is destroyed.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class Runtime;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    void SetLayerRecursively(int layer);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyed; }

    // The scene's ChangeStamp() when this object or one below it last changed in a way a
    // cached layout reads (0: never), so a layout can keep the subtrees that did not.
    unsigned long long ChangedAt() const { return _changedAt; }
    // Moves the scene's stamp and records it here and on every ancestor.
    void NoteChange();

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return _scene; }
    Runtime& GetRuntime() const;
    std::weak_ptr<GameObject> Handle() { return weak_from_this(); }

    GameObject* Parent() const;
    // Moves this object under parent (nullptr: a scene root), running enable/disable hooks
    // when that changes whether it is active in the hierarchy.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<std::shared_ptr<GameObject>>& Children() const { return _children; }
    GameObject* FindChild(std::string_view path) const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }

    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : _children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    // This object first, then up through its parents.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->Parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }
    // Changes whenever a component is added or destroyed: a cached GetComponent result stays
    // good while this does not change (and the object lives).
    unsigned ComponentsVersion() const { return _componentsVersion; }

private:
    friend class Scene;

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : _children) child->CollectInChildren(out, includeInactive);
    }
    void Attach(std::shared_ptr<Component> component);

    Scene& _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyed = false;
    bool _destroyQueued = false;
    Transform _transform{*this};
    std::vector<std::shared_ptr<Component>> _components;
    unsigned _componentsVersion = 0;
    unsigned long long _changedAt = 0;
    std::vector<std::shared_ptr<GameObject>> _children;
};

} // namespace engine
