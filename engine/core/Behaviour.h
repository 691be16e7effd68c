#pragma once
// A component with frame routines. Stopping routines when only the component is disabled
// is the component's own job (in OnDisable), as the game's engine leaves them running.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId& id); // resets id
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;
};

} // namespace engine
