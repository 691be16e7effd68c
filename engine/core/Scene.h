#pragma once
// The scene graph and the component lifecycle in the order a Unity-style engine runs it:
// Awake and OnEnable when an object becomes active (or when a build scope ends), Start
// before a component's first update, Update/FixedUpdate/LateUpdate for started, enabled
// components on active objects, OnDisable and OnDestroy on the way out. Destroy() takes
// effect at the end of the frame, DestroyImmediate() at once.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Runtime;

class Scene {
public:
    explicit Scene(Runtime& runtime);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Runtime& GetRuntime() const { return _runtime; }

    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
    // Runs the template's builder, then Awake/OnEnable for the whole new tree; Start follows
    // before the new components' first update.
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent = nullptr);
    // By registered name; logs an error and returns nullptr when no such template exists.
    GameObject* Instantiate(std::string_view templateName, GameObject* parent = nullptr);

    void Destroy(GameObject& object, float delaySeconds = 0.0f);
    void Destroy(Component& component, float delaySeconds = 0.0f);
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // Destroys every object at once (the runtime's teardown); hooks may still use the scene.
    void DestroyAll();
    bool IsTearingDown() const { return _tearingDown; }

    // While a build scope lives, new components wait; when the outermost scope closes, every
    // object built in it gets Awake and OnEnable before anything gets Start (a scene load).
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& _scene;
    };

    // The first component of type T on an active object, in creation order.
    template <typename T>
    T* FindFirstObjectOfType() const {
        for (const auto& weak : IndexOf<T>())
            if (auto c = weak.lock(); c && !c->IsDestroyed() && c->GetGameObject().ActiveInHierarchy())
                return Cast<T>(c.get());
        return nullptr;
    }

    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& weak : IndexOf<T>())
            if (auto c = weak.lock(); c && !c->IsDestroyed() &&
                                      (includeInactive || c->GetGameObject().ActiveInHierarchy()))
                out.push_back(Cast<T>(c.get()));
        return out;
    }

    // An active object by name, or a path "root/child/grandchild".
    GameObject* Find(std::string_view path) const;
    const std::vector<std::shared_ptr<GameObject>>& Roots() const { return _roots; }

    // Called by the runtime's loop.
    void RunPendingStarts();
    void UpdateAll();
    void FixedUpdateAll();
    void LateUpdateAll();
    void ProcessDestroyQueue(double now);
    size_t ComponentCount() const { return _registry.size(); }

    // Moves on with every change a cached layout of the hierarchy may depend on: objects
    // created, activated, parented, reordered or destroyed, components added, removed or
    // enabled, watched transforms moved (Transform::SetWatched) and settings others lay out
    // from. Equal stamps mean none of these happened in between; GameObject::ChangedAt()
    // tells where they happened.
    unsigned long long ChangeStamp() const { return _changeStamp; }
    void NoteChange() { ++_changeStamp; }

private:
    friend class GameObject;
    friend class Component;

    void OnAttached(Component& component);
    void OnActivated(GameObject& object);   // object became active in the hierarchy
    void OnDeactivated(GameObject& object); // object is no longer active in the hierarchy
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void AwakeTree(GameObject& object);
    void DestroyTree(GameObject& object);
    void Detach(GameObject& object);
    void Reparent(GameObject& object, GameObject* parent, bool worldPositionStays);
    // The raw pointer is valid while the weak one has not expired: a pass reads the flags of
    // the components it skips without touching their reference counts.
    struct HookEntry {
        Component* component;
        std::weak_ptr<Component> weak;
        unsigned long long order; // the component's, readable after it is gone
    };
    // The components the hook would run on now (started, enabled, not idle for it, and not of
    // a class found to leave it to the base), in attach order. One that becomes runnable is put
    // in its place at once, even during the pass; one that stops is skipped and leaves the
    // list when the pass ends.
    struct HookList {
        unsigned hook = 0; // Component::kNoUpdate and so on
        std::vector<HookEntry> components;
        size_t cursor = 0; // the entry being called while a pass runs
        bool passing = false;
        bool dirty = false;
    };
    template <typename F>
    void ForEachStarted(HookList& list, F&& call);
    // Puts the component in, or marks for leaving, each list, as its state now says.
    void Relist(Component& component);
    static bool Runs(const Component& component, unsigned hook);
    void Compact(HookList& list);

    // Every component of one type, in creation order, found once when the type is first
    // asked for and then kept up to date as components attach: a query by type costs its
    // matches, not a walk (and a dynamic_cast) over the whole scene.
    struct TypeIndex {
        bool (*matches)(const Component&) = nullptr;
        std::vector<std::weak_ptr<Component>> components;
    };
    template <typename T>
    const std::vector<std::weak_ptr<Component>>& IndexOf() const {
        auto [it, added] = _typeIndex.try_emplace(std::type_index(typeid(T)));
        if (added) {
            it->second.matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
            for (const auto& weak : _registry)
                if (auto c = weak.lock(); c && it->second.matches(*c)) it->second.components.push_back(weak);
        }
        return it->second.components;
    }
    template <typename T>
    static T* Cast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }

    Runtime& _runtime;
    unsigned long long _changeStamp = 0; // first: objects freed with the members below still move it
    unsigned long long _attachCount = 0;
    std::vector<std::shared_ptr<GameObject>> _roots;
    std::vector<std::weak_ptr<Component>> _registry; // creation order, compacted each frame
    mutable std::unordered_map<std::type_index, TypeIndex> _typeIndex;
    HookList _update{Component::kNoUpdate}, _fixedUpdate{Component::kNoFixedUpdate},
        _lateUpdate{Component::kNoLateUpdate};
    std::vector<std::weak_ptr<Component>> _pendingStart;
    std::vector<std::weak_ptr<GameObject>> _pendingAwake; // built inside a BuildScope
    struct PendingDestroy {
        double time;
        std::weak_ptr<GameObject> object;
        std::weak_ptr<Component> component;
    };
    std::vector<PendingDestroy> _destroyQueue;
    // Objects and components destroyed during a hook pass stay allocated until it ends, so
    // the pass may call hooks without holding a reference to each component.
    int _passDepth = 0;
    std::vector<std::shared_ptr<const void>> _keptUntilPassEnds;
    int _buildDepth = 0;
    bool _registryDirty = false;
    bool _tearingDown = false;
};

} // namespace engine
