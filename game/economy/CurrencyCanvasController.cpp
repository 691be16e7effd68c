/*
 * Shows the stored balance in the money bar, either at once or with a swell and a count-up. Both
 * update methods read the new amount from CurrencyManager, so the balance must be saved before
 * they are called.
 */
#include "game/economy/CurrencyCanvasController.h"

#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "game/economy/CurrencyManager.h"
#include "game/ui/SettingsUIController.h"
#include "game/ui/ZentoTMP.h"

namespace game {

void CurrencyCanvasController::Awake() {
    CanvasController<CurrencyCanvasController>::Awake();
    // May still be null here; the update methods look the manager up again when it is.
    _currencyManager = CurrencyManager::Instance();
}

void CurrencyCanvasController::OnDestroy() {
    if (_increaser) _increaser->StopIncrease();
}

void CurrencyCanvasController::Show(std::function<void()> onComplete) {
    if (SettingsButton) {
        SettingsButton->RemoveAllListeners();
        SettingsButton->AddListener([] {
            if (SettingsUIController* settings = SettingsUIController::Instance()) settings->Show();
        });
    }
    CanvasController<CurrencyCanvasController>::Show(std::move(onComplete));
}

void CurrencyCanvasController::UpdateMoneyUI() {
    if (!_currencyManager) _currencyManager = CurrencyManager::Instance();
    // A count-up still running would otherwise overwrite the exact balance with its next step.
    if (_increaser) _increaser->StopIncrease();
    if (m_moneyField && _currencyManager) m_moneyField->SetText(std::to_string(_currencyManager->GetMoneyAmount()));
}

void CurrencyCanvasController::UpdateMoneyUIWithAnim(int beforeAmount) {
    if (!_currencyManager) _currencyManager = CurrencyManager::Instance();
    _swellTween.Kill();
    if (m_moneyBgTransform) {
        auto& tweens = Tweens();
        engine::Transform* bg = m_moneyBgTransform;
        tweens.Kill(bg); // the first half is not kept, but must not fight a new swell
        auto self = WeakSelf();
        // Grows to 1.3 in 0.25 s, then shrinks back to 1.0 in another 0.25 s. Only the second half
        // is kept in _swellTween, and the expiry check comes before any member is touched.
        engine::DOScale(tweens, *bg, 1.3f, 0.25f).SetLink(self).OnComplete([this, bg, self] {
            if (self.expired()) return;
            _swellTween = engine::DOScale(Tweens(), *bg, 1.0f, 0.25f).SetLink(self);
        });
    }
    if (!m_moneyField || !_currencyManager) return;
    ZentoTMP* field = m_moneyField;
    // Counts from the caller's old figure to the stored one: 100 passed in with 150 saved runs
    // from 100 to 150.
    _increaser = IntIncreaser::Increase(Tweens(), beforeAmount, _currencyManager->GetMoneyAmount(),
                                        [field](int value) { field->SetText(std::to_string(value)); }, 0.5f);
}

} // namespace game
