#pragma once
// The plain end of a match: "YOU WIN" or "YOU LOSE" over both scores, and a continue button.
// The win and fail screens with rewards and the second chance take its place later.
#include "game/ui/CanvasController.h"

#include <functional>

namespace engine {
class Button;
class TextElement;
} // namespace engine

namespace game {

class MatchResultCanvasController : public CanvasController<MatchResultCanvasController> {
public:
    static constexpr const char* WIN_TEXT = "YOU WIN";
    static constexpr const char* LOSE_TEXT = "YOU LOSE";

    engine::TextElement* m_title = nullptr;
    engine::TextElement* m_score = nullptr;
    engine::Button* m_continueButton = nullptr;

    // The continue button hides the screen and runs onContinue.
    void Show(bool win, int userPoints, int opponentPoints, std::function<void()> onContinue);
    using CanvasController<MatchResultCanvasController>::Show;
};

} // namespace game
