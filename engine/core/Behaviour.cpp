/*
 * Forwards routine calls to the runtime's routines, passing this component as owner so that all of
 * its routines can be stopped together.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

RoutineId Behaviour::StartRoutine(Routine routine) {
    // The component's own enabled flag is not tested, so a disabled component on an active object
    // can still start one.
    if (!GetGameObject().ActiveInHierarchy() || IsDestroyed()) {
        Log::Error("StartRoutine on '" + GetGameObject().Name() + "': its object is inactive");
        return {};
    }
    return GetRuntime().GetRoutines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId& id) {
    if (id) GetRuntime().GetRoutines().Stop(id);
    id = {};
}

void Behaviour::StopAllRoutines() { GetRuntime().GetRoutines().StopAllOwnedBy(*this); }

bool Behaviour::IsRoutineRunning(RoutineId id) const { return id && GetRuntime().GetRoutines().IsRunning(id); }

} // namespace engine
