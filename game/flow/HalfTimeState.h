#pragma once
// The pause between the two halves of a local match: both players recover and the halftime
// screen makes its offer, then the match resumes.
#include "game/core/State.h"

namespace engine {
class Preferences;
}

namespace game {

class HalfTimeState : public State {
public:
    // Alternates 1 / 0 at every halftime; the screen chooses its offer by it.
    static constexpr const char* CurrentBoosterKey = "current_booster_stamina";

    const char* Name() const override { return "HalfTimeState"; }
    void OnStateEnter(StateMachine& machine) override;
    void OnComplete(StateMachine& machine);
    void OnHide(StateMachine& machine);

    // The stored flag flips; true when it was not 1 (so the first halftime offers).
    static bool NextBoosterOffer(engine::Preferences* prefs);
};

} // namespace game
