#pragma once
// The money bar at the top: cash icon, balance, and a settings button. The balance swells
// and counts up when it changes.
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/ui/CanvasController.h"
#include "game/ui/IntIncreaser.h"

#include <memory>

namespace engine {
class Button;
}

namespace game {

class CurrencyManager;
class ZentoTMP;

class CurrencyCanvasController : public CanvasController<CurrencyCanvasController> {
public:
    ZentoTMP* m_moneyField = nullptr;
    engine::Transform* m_moneyBgTransform = nullptr;
    engine::Button* SettingsButton = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Show(std::function<void()> onComplete = {}) override;
    void UpdateMoneyUI();
    void UpdateMoneyUIWithAnim(int beforeAmount);

private:
    CurrencyManager* _currencyManager = nullptr;
    engine::Tween _swellTween;
    std::unique_ptr<IntIncreaser> _increaser;
};

} // namespace game
