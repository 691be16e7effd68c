#pragma once
// Base of everything attached to a GameObject. Components are created only through
// GameObject::AddComponent, which owns them through a shared_ptr; WeakSelf() is the safe
// handle for tweens, routines and callbacks. Constructors must not touch the owner: the
// lifecycle hooks (Awake first) run once the component is attached.
#include <memory>

namespace engine {

class GameObject;
class Transform;
class Runtime;
class Collider;  // engine/physics
struct Collision; // engine/physics

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& GetGameObject() const { return *_owner; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyed; }
    std::weak_ptr<Component> WeakSelf() const { return _self; }

    // Lifecycle and physics hooks, called by the runtime; all default to nothing. The three
    // per-frame defaults also note that the class has no such hook, so the scene stops calling
    // it (an override must not call them).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { _noHooks |= kNoUpdate; }
    virtual void FixedUpdate() { _noHooks |= kNoFixedUpdate; }
    virtual void LateUpdate() { _noHooks |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

protected:
    // While idle, the scene skips this component's Update (it keeps its place in the order):
    // for a component whose Update has nothing to do until something starts it again.
    void SetUpdateIdle(bool idle);
    // For setters of values others lay out from: moves the scene's ChangeStamp().
    void NoteSceneChange();

private:
    friend class GameObject;
    friend class Scene;

    static constexpr unsigned kNoUpdate = 1u, kNoFixedUpdate = 2u, kNoLateUpdate = 4u;
    GameObject* _owner = nullptr;
    unsigned _noHooks = 0; // kNo* bits: per-frame hooks this class leaves to the base
    unsigned _idleHooks = 0; // kNo* bits: per-frame hooks skipped for now (SetUpdateIdle)
    unsigned _listedHooks = 0; // kNo* bits: the scene's per-frame lists that hold this component
    unsigned long long _order = 0; // attach order, which the per-frame lists keep
    std::weak_ptr<Component> _self;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false; // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
    bool _destroyQueued = false;
};

// Handle to a component of type T that knows when it is gone. Components live and die on the
// main thread, so a handle whose weak reference has not expired may use its raw pointer
// (no reference-count traffic on every look).
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* component) { // NOLINT: implicit from a live component
        if (component) {
            _weak = std::static_pointer_cast<T>(component->WeakSelf().lock());
            _raw = component;
        }
    }
    T* Get() const { return !_weak.expired() && !_raw->IsDestroyed() ? _raw : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }

private:
    std::weak_ptr<T> _weak;
    T* _raw = nullptr;
};

} // namespace engine
