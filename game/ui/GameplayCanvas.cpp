/*
 * Shows the scores and the clock from events on the bus. Show adds a pair of observers and Hide
 * takes a pair away, with _subscriptions counting the pairs still registered. Events arrive as the
 * base argument type, are cast to the expected one and end as text on the labels.
 */
#include "game/ui/GameplayCanvas.h"

#include "engine/ui/TextElement.h"

#include <algorithm>
#include <cmath>

namespace game {

// The observers are built once and kept as members because the same objects are handed to both
// ListenEvent and RemoveListener.
GameplayCanvas::GameplayCanvas()
    : _scoreObserver(MakeObserver([this](EventArguments& args) { UpdateScoreEventListener(args); })),
      _timeObserver(MakeObserver([this](EventArguments& args) { UpdateTimeEventListener(args); })) {}

void GameplayCanvas::OnDestroy() {
    // The bus outlives the canvas: leave no listener pointing at it.
    for (; _subscriptions > 0; --_subscriptions) {
        // Two Shows without a Hide leave the count at 2, so a single removal would not be enough.
        EventSystemManager::RemoveListener(EventId::ScoreBoardUpdate, _scoreObserver);
        EventSystemManager::RemoveListener(EventId::ScoreBoardTimeUpdate, _timeObserver);
    }
}

void GameplayCanvas::Show(std::function<void()> onComplete) {
    TargetAlpha = 1.0f;
    CanvasController<GameplayCanvas>::Show(std::move(onComplete));
    EventSystemManager::ListenEvent(EventId::ScoreBoardUpdate, _scoreObserver);
    EventSystemManager::ListenEvent(EventId::ScoreBoardTimeUpdate, _timeObserver);
    ++_subscriptions;
}

void GameplayCanvas::Hide() {
    EventSystemManager::RemoveListener(EventId::ScoreBoardUpdate, _scoreObserver);
    EventSystemManager::RemoveListener(EventId::ScoreBoardTimeUpdate, _timeObserver);
    if (_subscriptions > 0) --_subscriptions;
    CanvasController<GameplayCanvas>::Hide();
}

void GameplayCanvas::UpdateScoreEventListener(EventArguments& args) {
    // Arguments of another type give a null cast and are ignored.
    if (auto* score = dynamic_cast<ScoreEventArguments*>(&args)) UpdateScoreBoard(score->LeftValue, score->RightValue);
}

void GameplayCanvas::UpdateScoreBoard(int leftPoint, int rightPoint) {
    if (m_leftPoint) m_leftPoint->SetText(std::to_string(leftPoint));
    if (m_rightPoint) m_rightPoint->SetText(std::to_string(rightPoint));
}

void GameplayCanvas::UpdateTimeEventListener(EventArguments& args) {
    if (auto* value = dynamic_cast<FloatEventArguments*>(&args)) ClockConverter(value->Value);
}

std::string GameplayCanvas::ClockText(float timer) {
    // The last frame of a match runs the clock just below 0 before it is stopped there.
    timer = std::max(timer, 0.0f);
    // Rounds down: 125.7 gives 2 minutes and 5 seconds, shown as "02 : 05". Minutes are not
    // wrapped into hours, so 6000 reads "100 : 00".
    const long long minutes = static_cast<long long>(std::floor(timer / 60.0f));
    const long long seconds = static_cast<long long>(std::floor(std::fmod(timer, 60.0f)));
    auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(minutes) + " : " + two(seconds);
}

void GameplayCanvas::ClockConverter(float timer) {
    if (m_timer) m_timer->SetText(ClockText(timer));
}

} // namespace game
