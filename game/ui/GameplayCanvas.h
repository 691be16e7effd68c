#pragma once
// The match scoreboard: both scores and the clock, fed by the event bus.
#include "game/core/EventSystemManager.h"
#include "game/ui/CanvasController.h"

#include <string>

namespace engine {
class TextElement;
}

namespace game {

class GameplayCanvas : public CanvasController<GameplayCanvas> {
public:
    engine::TextElement* m_leftPoint = nullptr;
    engine::TextElement* m_rightPoint = nullptr;
    engine::TextElement* m_timer = nullptr;

    GameplayCanvas();
    void OnDestroy() override;

    void Show(std::function<void()> onComplete = {}) override;
    void Hide() override;
    void UpdateScoreEventListener(EventArguments& args);
    void UpdateScoreBoard(int leftPoint, int rightPoint);
    void UpdateTimeEventListener(EventArguments& args);
    void ClockConverter(float timer);
    // "mm : ss" of a clock value in seconds.
    static std::string ClockText(float timer);

private:
    EventObserver _scoreObserver;
    EventObserver _timeObserver;
    int _subscriptions = 0; // Show adds one pair of listeners each time, Hide removes one
};

} // namespace game
