/*
 * Reaches the transform, runtime and scene through the owning object, and passes enable and idle
 * changes on to the scene.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::GetTransform() const { return _owner->GetTransform(); }

Runtime& Component::GetRuntime() const { return _owner->GetRuntime(); }

void Component::NoteSceneChange() {
    if (_owner) _owner->NoteChange();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _owner && _owner->ActiveInHierarchy();
}

void Component::SetUpdateIdle(bool idle) {
    // Only the Update bit changes; other idle bits stay as they are.
    _idleHooks = idle ? _idleHooks | kNoUpdate : _idleHooks & ~kNoUpdate;
    if (_owner) _owner->GetScene().Relist(*this);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    NoteSceneChange();
    // The flag is already stored by now, so a component not yet awake, or on an inactive object,
    // changes it without the scene's enable or disable step.
    if (_destroyed || !_owner || !_owner->ActiveInHierarchy() || !_awoken) return;
    if (enabled)
        _owner->GetScene().EnableComponent(*this);
    else
        _owner->GetScene().DisableComponent(*this);
}

} // namespace engine
