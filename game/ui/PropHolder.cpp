/*
 * Writes a value into the label at once, or lets an IntIncreaser count towards it through a
 * callback.
 */
#include "game/ui/PropHolder.h"

#include "game/ui/ZentoTMP.h"

#include <charconv>
#include <cstdlib>

namespace game {

void PropHolder::OnDestroy() {
    // The count's callback keeps a raw pointer to the text, so the count is stopped together with
    // this holder.
    if (_increaser) _increaser->StopIncrease();
}

void PropHolder::SetPropText(const std::string& text) {
    if (_increaser) _increaser->StopIncrease();
    if (m_propText) m_propText->SetText(text);
}

void PropHolder::SetPropText(int value) { SetPropText(std::to_string(value)); }

void PropHolder::SetPropText(float value) {
    char buffer[32];
    // to_chars adds no terminating zero, so the string is built from the buffer's start and the
    // returned end.
    SetPropText(std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr));
}

void PropHolder::SetPropTextWithIncreaser(int startNumber, int targetNumber) {
    // Widened to long long because the difference of two ints can overflow. 5 to 6 shows at once,
    // 5 to 7 counts.
    if (std::abs(static_cast<long long>(targetNumber) - startNumber) <= 1) {
        SetPropText(targetNumber);
        return;
    }
    ZentoTMP* text = m_propText;
    if (!text) return;
    _increaser = IntIncreaser::Increase(startNumber, targetNumber, [text](int value) { text->SetText(std::to_string(value)); },
                                        1.0f);
}

} // namespace game
