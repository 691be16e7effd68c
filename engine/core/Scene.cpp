/*
 * Owns the object tree and drives components through their lifecycle. New components go through
 * OnAttached, which wakes them at once or leaves them to the outermost BuildScope; EnableComponent
 * then queues Start, and RunPendingStarts lets them into the per-hook lists that the update passes
 * walk. Hooks can create, disable or destroy objects at any moment, so state flags are set before
 * a hook is called and checked again after it, and batches are moved or copied out before they are
 * walked. Destruction runs hooks first, then unlinks; memory freed during a pass is held until the
 * pass ends, because passes use raw pointers.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace engine {
namespace {

// Snapshot of the components of a subtree, so hooks may add or remove objects safely.
void CollectComponents(GameObject& object, std::vector<std::shared_ptr<Component>>& out, bool activeOnly) {
    // An inactive object cuts off its whole subtree, so its children are not visited either.
    // Otherwise the order is parent before children, depth first.
    if (activeOnly && !object.ActiveInHierarchy()) return;
    for (const auto& c : object.Components()) out.push_back(c);
    const auto children = object.Children();
    for (const auto& child : children) CollectComponents(*child, out, activeOnly);
}

} // namespace

Scene::Scene(Runtime& runtime) : _runtime(runtime) {}

Scene::~Scene() { DestroyAll(); }

// Takes the last root each time and tests the list afresh, so roots that a hook creates during
// teardown are destroyed too.
void Scene::DestroyAll() {
    _tearingDown = true;
    while (!_roots.empty()) DestroyImmediate(*_roots.back());
}

// The parent's _children or _roots holds the owning pointer, which keeps the returned reference
// valid after the local one goes. Passing false to AttachTo keeps the local values, so the new
// object sits relative to its parent. The layer is copied once here; Reparent does not update it.
GameObject& Scene::CreateGameObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    if (parent) {
        parent->_children.push_back(object);
        ref._transform.AttachTo(&parent->_transform, false);
        ref._layer = parent->_layer;
    } else {
        _roots.push_back(object);
    }
    ref.NoteChange();
    return ref;
}

GameObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, GameObject* parent) {
    GameObject* root = nullptr;
    {
        // The inner block closes the scope before the return, so Awake and OnEnable have run by
        // then, unless an outer BuildScope is still open and holds them back.
        BuildScope scope(*this);
        root = &CreateGameObject(objectTemplate.name, parent);
        if (objectTemplate.build) objectTemplate.build(*root);
    }
    return *root;
}

GameObject* Scene::Instantiate(std::string_view templateName, GameObject* parent) {
    const ObjectTemplate* t = _runtime.GetTemplates().Find(templateName);
    if (!t) {
        Log::Error("no object template named '" + std::string(templateName) + "'");
        return nullptr;
    }
    return &Instantiate(*t, parent);
}

Scene::BuildScope::BuildScope(Scene& scene) : _scene(scene) { ++_scene._buildDepth; }

Scene::BuildScope::~BuildScope() {
    if (--_scene._buildDepth > 0) return;
    // Awake and OnEnable for everything built, in the order it was built.
    auto pending = std::move(_scene._pendingAwake);
    // A moved-from vector has no guaranteed content. Awake hooks may open scopes that fill this
    // list again, so it must start empty.
    _scene._pendingAwake.clear();
    std::vector<std::shared_ptr<Component>> components;
    for (const auto& weak : pending)
        if (auto object = weak.lock(); object && !object->IsDestroyed())
            CollectComponents(*object, components, true);
    // An object is queued once per component attached, so the snapshot can hold repeats. One
    // childless object with two components is queued twice and yields four entries; _awoken skips
    // the last two. Objects that are inactive now are left for OnActivated.
    for (const auto& c : components) {
        if (c->_destroyed || c->_awoken || !c->GetGameObject().ActiveInHierarchy()) continue;
        c->_awoken = true;
        c->Awake();
        // Awake may have disabled, destroyed or deactivated the component, so all three are
        // checked again.
        if (c->_enabled && !c->_destroyed && c->GetGameObject().ActiveInHierarchy()) _scene.EnableComponent(*c);
    }
}

// Registers the component for type queries, gives it its place in the update order and wakes it if
// possible. Only types already asked for have an index to extend; IndexOf fills a new one from
// _registry. The order numbers rise from 1 and are unique, which Relist needs for sorting.
void Scene::OnAttached(Component& component) {
    _registry.push_back(component.WeakSelf());
    for (auto& [type, index] : _typeIndex)
        if (index.matches(component)) index.components.push_back(component.WeakSelf());
    component._order = ++_attachCount;
    GameObject& object = component.GetGameObject();
    if (_buildDepth > 0) {
        _pendingAwake.push_back(object.Handle());
        return;
    }
    if (!object.ActiveInHierarchy()) return;
    // Awake may destroy this very component; the strong reference keeps it readable for the checks
    // that follow.
    auto keep = component.WeakSelf().lock();
    component._awoken = true;
    component.Awake();
    if (component._enabled && !component._destroyed && object.ActiveInHierarchy()) EnableComponent(component);
}

void Scene::EnableComponent(Component& component) {
    if (component._enableCalled || component._destroyed) return;
    // Set before the hook so that a nested enable from inside OnEnable returns early instead of
    // calling it twice.
    component._enableCalled = true;
    component.OnEnable();
    // Has an effect only for a component that has already started and is enabled again. A new one
    // fails Runs until RunPendingStarts has set _started.
    Relist(component);
    if (!component._started && !component._startQueued && !component._destroyed) {
        component._startQueued = true;
        _pendingStart.push_back(component.WeakSelf());
    }
}

void Scene::DisableComponent(Component& component) {
    // OnDisable is paired with an earlier OnEnable, so a component that never got the one does not
    // get the other.
    if (!component._enableCalled) return;
    component._enableCalled = false;
    component.OnDisable();
    Relist(component);
}

void Scene::OnActivated(GameObject& object) {
    if (_buildDepth > 0) {
        _pendingAwake.push_back(object.Handle());
        return;
    }
    // Collected after the object became active, so children switched off themselves stay out and
    // wait for their own activation.
    std::vector<std::shared_ptr<Component>> components;
    CollectComponents(object, components, true);
    for (const auto& c : components) {
        if (c->_destroyed || !c->GetGameObject().ActiveInHierarchy()) continue;
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
        }
        if (c->_enabled && !c->_destroyed && c->GetGameObject().ActiveInHierarchy()) EnableComponent(*c);
    }
}

void Scene::OnDeactivated(GameObject& object) {
    std::vector<std::shared_ptr<Component>> components;
    // The subtree is already inactive here, so an active-only walk would find nothing. Routines
    // stop even for disabled components, while DisableComponent ignores those not enabled.
    CollectComponents(object, components, false);
    for (const auto& c : components) {
        _runtime.GetRoutines().StopAllOwnedBy(*c);
        DisableComponent(*c);
    }
}

// Repeats until a batch queues nothing new, so components created inside a Start get their own
// Start in the same call.
void Scene::RunPendingStarts() {
    while (!_pendingStart.empty()) {
        auto batch = std::move(_pendingStart);
        _pendingStart.clear();
        for (const auto& weak : batch) {
            auto c = weak.lock();
            if (!c) continue;
            // Cleared before the checks, so a component skipped now can be queued again by
            // EnableComponent.
            c->_startQueued = false;
            if (c->_started || !c->IsActiveAndEnabled()) continue; // queued again when enabled
            c->_started = true;
            c->Start();
            Relist(*c);
        }
    }
}

bool Scene::Runs(const Component& c, unsigned hook) {
    return c._started && c._enableCalled && !c._destroyed && !((c._noHooks | c._idleHooks) & hook);
}

// The _listedHooks bit means an entry exists, even one due to leave. A component disabled and
// enabled again before Compact therefore keeps its single entry and its place.
void Scene::Relist(Component& component) {
    for (HookList* list : {&_update, &_fixedUpdate, &_lateUpdate}) {
        const bool runs = Runs(component, list->hook);
        if (component._listedHooks & list->hook) {
            if (!runs) list->dirty = true;
            continue;
        }
        if (!runs) continue;
        auto& entries = list->components;
        const auto at = std::upper_bound(entries.begin(), entries.end(), component._order,
                                         [](unsigned long long order, const HookEntry& e) { return order < e.order; });
        const size_t index = static_cast<size_t>(at - entries.begin());
        entries.insert(at, {&component, component.WeakSelf(), component._order});
        component._listedHooks |= list->hook;
        // With the cursor at 3, an insert at 1 moves the running entry to 4, and the cursor
        // follows; the newcomer waits for the next pass. An insert at 4 leaves the cursor alone
        // and is reached in this pass.
        if (list->passing && index <= list->cursor) ++list->cursor; // the pass goes on where it was
    }
}

void Scene::Compact(HookList& list) {
    std::erase_if(list.components, [&](const HookEntry& e) {
        // Must come first: the raw pointer may be read only while the weak one has not expired.
        if (e.weak.expired()) return true;
        if (Runs(*e.component, list.hook)) return false;
        // Clearing the bit lets Relist insert the component again later.
        e.component->_listedHooks &= ~list.hook;
        return true;
    });
    list.dirty = false;
}

template <typename F>
void Scene::ForEachStarted(HookList& list, F&& call) {
    ++_passDepth;
    list.passing = true;
    // The size is read on each turn because hooks can add entries. Nothing is erased until
    // Compact, so the indexes only shift through Relist.
    for (list.cursor = 0; list.cursor < list.components.size(); ++list.cursor) {
        const HookEntry& entry = list.components[list.cursor];
        if (entry.weak.expired()) {
            list.dirty = true;
            _registryDirty = true;
            continue;
        }
        Component* c = entry.component; // the entry may move while the hook runs
        if (!Runs(*c, list.hook)) continue;
        call(*c); // nothing is freed before the pass ends, so no reference is taken
        if (c->_noHooks & list.hook) list.dirty = true;
    }
    list.passing = false;
    // The outermost pass releases what was destroyed meanwhile, before Compact, which then finds
    // those entries expired.
    if (--_passDepth == 0) _keptUntilPassEnds.clear();
    if (list.dirty) Compact(list);
}

void Scene::UpdateAll() {
    ForEachStarted(_update, [](Component& c) { c.Update(); });
}

void Scene::FixedUpdateAll() {
    ForEachStarted(_fixedUpdate, [](Component& c) { c.FixedUpdate(); });
}

void Scene::LateUpdateAll() {
    ForEachStarted(_lateUpdate, [](Component& c) { c.LateUpdate(); });
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
    if (object._destroyed) return;
    // A delay of zero or less becomes minus infinity, due at the next processing whatever the
    // clock says. At scaled time 10, a delay of 2.5 stores 12.5. The queue holds weak handles, so
    // an object destroyed earlier, or queued twice, does no harm.
    const double at = delaySeconds > 0 ? _runtime.GetTime().ScaledTime() + delaySeconds
                                       : -std::numeric_limits<double>::infinity();
    _destroyQueue.push_back({at, object.Handle(), {}});
}

void Scene::Destroy(Component& component, float delaySeconds) {
    if (component._destroyed) return;
    const double at = delaySeconds > 0 ? _runtime.GetTime().ScaledTime() + delaySeconds
                                       : -std::numeric_limits<double>::infinity();
    _destroyQueue.push_back({at, {}, component.WeakSelf()});
}

void Scene::ProcessDestroyQueue(double now) {
    if (!_destroyQueue.empty()) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& entry : _destroyQueue) (entry.time <= now ? due : later).push_back(std::move(entry));
        // Put back before any hook runs, so a Destroy called from OnDestroy lands in the queue for
        // the next call and is not lost.
        _destroyQueue = std::move(later);
        for (auto& entry : due) {
            if (auto object = entry.object.lock()) DestroyImmediate(*object);
            if (auto component = entry.component.lock()) DestroyImmediate(*component);
        }
    }
    if (_registryDirty) {
        const auto expired = [](const std::weak_ptr<Component>& w) { return w.expired(); };
        std::erase_if(_registry, expired);
        for (auto& [type, index] : _typeIndex) std::erase_if(index.components, expired);
        // This shifts entries without correcting a cursor, so it belongs between passes.
        for (HookList* list : {&_update, &_fixedUpdate, &_lateUpdate})
            std::erase_if(list->components, [](const HookEntry& e) { return e.weak.expired(); });
        _registryDirty = false;
    }
}

void Scene::DestroyTree(GameObject& object) {
    object.NoteChange();
    // Hooks first for the whole subtree (the object is still intact), then flags.
    std::vector<std::shared_ptr<Component>> components;
    // Inactive objects are included, since their components may have been awake earlier and are
    // owed OnDestroy.
    CollectComponents(object, components, false);
    for (const auto& c : components) {
        _runtime.GetRoutines().StopAllOwnedBy(*c);
        if (c->_destroyed) continue;
        DisableComponent(*c);
    }
    // A second loop, so every OnDisable in the subtree comes before the first OnDestroy made here.
    // Components that never woke are flagged without the hook.
    for (const auto& c : components) {
        if (c->_destroyed) continue;
        c->_destroyed = true;
        ++c->GetGameObject()._componentsVersion;
        if (c->_awoken) c->OnDestroy();
    }
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->_destroyed = true;
        for (const auto& child : o->_children) stack.push_back(child.get());
    }
}

void Scene::DestroyImmediate(GameObject& object) {
    if (object._destroyed) return;
    auto keep = object.shared_from_this(); // the hooks may drop other references
    DestroyTree(object);
    // Unlinked only after the hooks, which can still reach the parent.
    Detach(object);
    _registryDirty = true;
    // Holding the root also holds its descendants through _children.
    if (_passDepth > 0) _keptUntilPassEnds.push_back(std::move(keep));
}

void Scene::DestroyImmediate(Component& component) {
    if (component._destroyed) return;
    auto keep = component.WeakSelf().lock();
    _runtime.GetRoutines().StopAllOwnedBy(component);
    DisableComponent(component);
    component._destroyed = true;
    ++component.GetGameObject()._componentsVersion;
    component.GetGameObject().NoteChange();
    if (component._awoken) component.OnDestroy();
    auto& list = component.GetGameObject()._components;
    std::erase_if(list, [&](const std::shared_ptr<Component>& c) { return c.get() == &component; });
    _registryDirty = true;
    if (_passDepth > 0) _keptUntilPassEnds.push_back(std::move(keep));
}

void Scene::Detach(GameObject& object) {
    GameObject* parent = object.Parent();
    auto& list = parent ? parent->_children : _roots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == list.end()) return;
    object.NoteChange();
    // The list may own the last reference, and the transform must still be detached after the
    // erase.
    auto keep = *it;
    list.erase(it);
    object._transform.AttachTo(nullptr, false);
}

void Scene::Reparent(GameObject& object, GameObject* parent, bool worldPositionStays) {
    if (object.Parent() == parent || object._destroyed) return;
    // A debug build stops here; with NDEBUG the check below logs and leaves the tree unchanged.
    // IsChildOf counts the object itself, so making it its own parent is refused too.
    assert(!parent || !parent->GetTransform().IsChildOf(object.GetTransform()) ||
           !"SetParent: the new parent is a descendant of the object");
    if (parent && parent->GetTransform().IsChildOf(object.GetTransform())) {
        Log::Error("SetParent: '" + parent->Name() + "' is a descendant of '" + object.Name() + "'");
        return;
    }
    // The object's own switch does not change here, but a new parent can alter its state in the
    // hierarchy, so both sides are compared.
    const bool was = object.ActiveInHierarchy();
    GameObject* oldParent = object.Parent();
    auto& from = oldParent ? oldParent->_children : _roots;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &object; });
    std::shared_ptr<GameObject> keep = *it;
    object.NoteChange(); // under the old parent, then under the new one
    from.erase(it);
    (parent ? parent->_children : _roots).push_back(keep);
    object._transform.AttachTo(parent ? &parent->_transform : nullptr, worldPositionStays);
    object.NoteChange();
    const bool now = object.ActiveInHierarchy();
    if (!was && now) OnActivated(object);
    if (was && !now) OnDeactivated(object);
}

// For "A/B/C" the head is "A" and FindChild gets "B/C". Roots may share a name: if one has no
// active match, the next is tried.
GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& root : _roots) {
        if (root->Name() != head || !root->ActiveInHierarchy()) continue;
        if (slash == std::string_view::npos) return root.get();
        if (GameObject* found = root->FindChild(path.substr(slash + 1)); found && found->ActiveInHierarchy())
            return found;
    }
    return nullptr;
}

} // namespace engine
