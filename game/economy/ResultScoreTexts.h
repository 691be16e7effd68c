#pragma once
// The final score on both result screens: each side's match points and field-goal percentage.
#include <string>

namespace engine {
class TextElement;
}

namespace game {

struct ResultScoreTexts {
    engine::TextElement* m_leftScore = nullptr; // the user's
    engine::TextElement* m_rightScore = nullptr;
    engine::TextElement* m_leftFGScore = nullptr;
    engine::TextElement* m_rightFGScore = nullptr;

    void Fill(int leftScore, int rightScore, int leftFg, int rightFg) const;
};

} // namespace game
