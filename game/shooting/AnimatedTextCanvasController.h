#pragma once
// The canvas of the floating basket texts (perfect, money, slow-down, strike). A
// screen-space overlay of its own, drawn over the court and under the screens; always
// shown, and it never blocks a touch.
#include "game/ui/CanvasController.h"

namespace game {

class AnimatedText;
class PunchableText;
class StrikeText;

class AnimatedTextCanvasController : public CanvasController<AnimatedTextCanvasController> {
public:
    AnimatedText* SlowdownText() const { return m_slowdownText; }
    PunchableText* MoneyText() const { return m_moneyText; }
    PunchableText* PerfectText() const { return m_perfectText; }
    game::StrikeText* StrikeText() const { return m_strikeText; }

    AnimatedText* m_slowdownText = nullptr;
    PunchableText* m_moneyText = nullptr;
    PunchableText* m_perfectText = nullptr;
    game::StrikeText* m_strikeText = nullptr;
};

} // namespace game
