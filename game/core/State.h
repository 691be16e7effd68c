#pragma once
// Base of the game-flow states. Each state exists once for the whole run (a data asset)
// and keeps its fields between visits unless its OnStateEnter resets them.
namespace game {

class StateMachine;

class State {
public:
    virtual ~State() = default;
    virtual const char* Name() const = 0;
    virtual void OnStateEnter(StateMachine&) {}
    virtual void OnStateUpdate(StateMachine&) {}
    virtual void OnStateFixedUpdate(StateMachine&) {}
    virtual void OnStateLateUpdate(StateMachine&) {}
    virtual void OnStateExit(StateMachine&) {}
};

} // namespace game
