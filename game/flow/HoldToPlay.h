#pragma once
// The first hold on a new level: the user's shot input goes on first, so the same press is
// also the first shot, and the first report hides the hold-to-play prompt and enters the next
// state (training, or the local or remote match) or runs the caller's own step.
#include "game/core/InputManager.h"

#include <functional>
#include <memory>

namespace game {

class State;
class StateMachine;

class HoldToPlay {
public:
    void Start(StateMachine& machine, State* next);
    void Start(StateMachine& machine, bool maskable, std::function<void()> onFirstHold);
    // The state is left some other way (a shared link, a lost server): the prompt goes and a
    // later hold must not switch states behind the new one's back.
    void Stop();

private:
    std::unique_ptr<MouseHoldInputHandler> _holdHandler;
};

} // namespace game
