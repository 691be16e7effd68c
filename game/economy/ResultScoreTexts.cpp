/*
 * Writes the final scores and field-goal percentages into four text elements, skipping those not
 * assigned; 45 is shown as "45%".
 */
#include "game/economy/ResultScoreTexts.h"

#include "engine/ui/TextElement.h"

namespace game {

void ResultScoreTexts::Fill(int leftScore, int rightScore, int leftFg, int rightFg) const {
    auto set = [](engine::TextElement* text, const std::string& value) {
        // Lets a screen leave out some texts.
        if (text) text->SetText(value);
    };
    set(m_leftScore, std::to_string(leftScore));
    set(m_rightScore, std::to_string(rightScore));
    set(m_leftFGScore, std::to_string(leftFg) + "%");
    set(m_rightFGScore, std::to_string(rightFg) + "%");
}

} // namespace game
