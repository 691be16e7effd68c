#pragma once
// A clickable element: click listeners, pointer-down and pointer-up events, and a tint of
// its target graphic for the pressed and not-interactable states. A click needs the press
// and the release over the button, an interactable button and interactable canvas groups
// above it. Press feedback (a scale punch) hangs on OnPressChanged or on the pointer events.
#include "engine/core/Event.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

#include <glm/vec4.hpp>

#include <functional>

namespace engine {

class Graphic;

enum class ButtonTransition : int {
    None = 0,
    ColorTint = 1,
};

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    using ListenerId = unsigned long long;

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // The button's own flag, its canvas groups and its active state together.
    bool IsInteractable() const;

    ListenerId AddListener(std::function<void()> onClick) { return _onClick.Add(std::move(onClick)); }
    void RemoveListener(ListenerId id) { _onClick.Remove(id); }
    void RemoveAllListeners() { _onClick.Clear(); }
    size_t ListenerCount() const { return _onClick.Count(); }
    // Raises the click as a tap would (the debug console's "click"), interactable or not.
    void Click() { _onClick.Invoke(); }

    Event<const PointerEventData&>& OnPointerDownEvent() { return _onDown; }
    Event<const PointerEventData&>& OnPointerUpEvent() { return _onUp; }
    // true when a press on an interactable button starts, false when it ends.
    Event<bool>& OnPressChanged() { return _onPressChanged; }
    bool IsPressed() const { return _pressed; }

    ButtonTransition Transition() const { return m_transition; }
    void SetTransition(ButtonTransition t);
    // Defaults to the first graphic on the button's object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    glm::vec4 m_normalColor{1.0f};
    glm::vec4 m_pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override; // keeps the tint in step with canvas groups

    void RefreshTint();

private:
    bool m_interactable = true;
    ButtonTransition m_transition = ButtonTransition::ColorTint;
    Event<> _onClick;
    Event<const PointerEventData&> _onDown;
    Event<const PointerEventData&> _onUp;
    Event<bool> _onPressChanged;
    Ref<Graphic> _target;
    bool _targetSet = false;
    bool _pressed = false;
};

} // namespace engine
