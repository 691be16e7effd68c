/*
 * The manager owns the module and publishes it through a static pointer, which handlers look up
 * when they are started. A handler can therefore connect only after the manager's Awake, and it
 * stays on the event it connected to until it is ended.
 */
#pragma once
// One-finger input: the primary pointer becomes down, hold and up events once per frame
// (read by the state machine after the state's update), and small handlers that code
// switches on and off. A maskable handler ignores presses over user-interface elements.
#include "engine/core/Event.h"
#include "game/core/Singleton.h"

#include <glm/vec2.hpp>
#include <memory>

namespace game {

class InputModule {
public:
    virtual ~InputModule() = default;
    engine::Event<glm::vec2> OnMouseDown;
    engine::Event<glm::vec2> OnMouseHold;
    engine::Event<glm::vec2> OnMouseUp;
    virtual void Update(engine::Input& input) = 0;

protected:
    void RaiseFrom(engine::Input& input);
};

// The two modules raise the same events; the locked one's drag measurements are unused.
class FreeTouchInputModule : public InputModule {
public:
    void Update(engine::Input& input) override { RaiseFrom(input); }
};

class LockedTouchInputModule : public InputModule {
public:
    void Update(engine::Input& input) override { RaiseFrom(input); }
};

class InputManager : public Singleton<InputManager> {
public:
    // Takes ownership of the module; in the initializer the outer name is the member and the inner
    // one the parameter.
    explicit InputManager(std::unique_ptr<InputModule> module = std::make_unique<FreeTouchInputModule>())
        : module(std::move(module)) {}

    void Awake() override { Module = module.get(); }
    void OnDestroy() override {
        // Leaves the pointer alone if another manager has published its own module since.
        if (Module == module.get()) Module = nullptr;
    }
    void RunInput();

    // Non-owning alias of the awake manager's module; null when there is none, which handlers must
    // expect.
    static inline InputModule* Module = nullptr;
    std::unique_ptr<InputModule> module;
};

class InputHandler {
public:
    explicit InputHandler(bool maskable) : _maskable(maskable) {}
    virtual ~InputHandler();
    // The subscription's callback captures this, so a copy would share a connection that still
    // calls the original.
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;

    virtual void StartGettingInput();
    virtual void EndGettingInput();
    virtual void GetInput(glm::vec2 mousePos);

    bool IsInputAvoidedByMask() const;
    bool IsInputAvoidedByMask(const std::vector<engine::UiRaycastHit>& results) const;
    void OnInputDetected() { InputDetected.Invoke(); }
    bool IsInputActive() const { return _isInputActive; }
    InputModule* GetInputModule() const { return InputManager::Module; }

    engine::Event<> InputDetected;

protected:
    // Chooses the pointer event to follow; null means no module is available and keeps the handler
    // inactive.
    virtual engine::Event<glm::vec2>* ModuleEvent() const = 0;

private:
    bool _maskable;
    // Set only once a connection has been made, not merely when a start was requested.
    bool _isInputActive = false;
    engine::Connection _subscription;
};

class MouseDownInputHandler : public InputHandler {
public:
    using InputHandler::InputHandler;

protected:
    engine::Event<glm::vec2>* ModuleEvent() const override {
        return GetInputModule() ? &GetInputModule()->OnMouseDown : nullptr;
    }
};

// Detects input on each frame of a press: pressed in frame 10 and released in frame 13, it fires
// in 10, 11 and 12, where the down handler fires once.
class MouseHoldInputHandler : public InputHandler {
public:
    using InputHandler::InputHandler;

protected:
    engine::Event<glm::vec2>* ModuleEvent() const override {
        return GetInputModule() ? &GetInputModule()->OnMouseHold : nullptr;
    }
};

// A maskable one checks the pointer where it is released, so a press begun outside the interface
// is still ignored if it ends over it.
class MouseUpInputHandler : public InputHandler {
public:
    using InputHandler::InputHandler;

protected:
    engine::Event<glm::vec2>* ModuleEvent() const override {
        return GetInputModule() ? &GetInputModule()->OnMouseUp : nullptr;
    }
};

} // namespace game
