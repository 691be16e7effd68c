/*
 * Pointer events and state changes drive one pressed flag, and RefreshTint turns that flag, the
 * button's own switch and its canvas groups into a tint on the target graphic. Press listeners
 * hear the flag change, while clicks are gated by interactability alone.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool on) {
    m_interactable = on;
    // Ends a press under way, so listeners get their false now; the later pointer-up finds the
    // flag clear and sends no second one.
    if (!on && _pressed) {
        _pressed = false;
        _onPressChanged.Invoke(false);
    }
    RefreshTint();
}

bool Button::IsInteractable() const {
    if (!m_interactable || !IsActiveAndEnabled()) return false;
    return CanvasGroup::Resolve(GetGameObject()).interactable;
}

void Button::SetTransition(ButtonTransition t) {
    m_transition = t;
    if (t == ButtonTransition::None) {
        if (Graphic* g = TargetGraphic()) g->SetStateTint(glm::vec4(1.0f));
    } else {
        RefreshTint();
    }
}

Graphic* Button::TargetGraphic() const {
    // After SetTargetGraphic(nullptr) the flag still blocks the component lookup.
    if (_targetSet) return _target.Get();
    return GetGameObject().GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // Later refreshes reach only the new target, so the old one must go back to white here.
    if (Graphic* old = TargetGraphic(); old && old != graphic) old->SetStateTint(glm::vec4(1.0f));
    _target = Ref<Graphic>(graphic);
    _targetSet = true;
    RefreshTint();
}

void Button::RefreshTint() {
    if (m_transition != ButtonTransition::ColorTint) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    // Tested before the press, because a canvas group can switch off while the button is held.
    if (!IsInteractable()) {
        g->SetStateTint(m_disabledColor);
    } else if (_pressed) {
        g->SetStateTint(m_pressedColor);
    } else {
        g->SetStateTint(m_normalColor);
    }
}

void Button::OnPointerDown(const PointerEventData& data) {
    // Raised before the check, so listeners hear presses on a non-interactable button too.
    _onDown.Invoke(data);
    if (IsInteractable()) {
        _pressed = true;
        _onPressChanged.Invoke(true);
    }
    RefreshTint();
}

void Button::OnPointerUp(const PointerEventData& data) {
    _onUp.Invoke(data);
    if (_pressed) {
        _pressed = false;
        _onPressChanged.Invoke(false);
    }
    RefreshTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    _onClick.Invoke();
}

void Button::OnEnable() { RefreshTint(); }

void Button::OnDisable() {
    if (_pressed) {
        _pressed = false;
        _onPressChanged.Invoke(false);
    }
}

void Button::LateUpdate() { RefreshTint(); }

} // namespace engine
