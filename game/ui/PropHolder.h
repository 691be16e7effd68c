#pragma once
// A labelled number (a stat on an upgrade button or a versus card): sets its text at once or
// counts up to it.
#include "engine/core/Behaviour.h"
#include "game/ui/IntIncreaser.h"

#include <memory>
#include <string>

namespace game {

class ZentoTMP;

class PropHolder : public engine::Behaviour {
public:
    ZentoTMP* m_propText = nullptr;

    void OnDestroy() override;
    void SetPropText(const std::string& text);
    void SetPropText(int value);
    void SetPropText(float value); // shortest text: 24, 26.5
    // A difference of at most 1 shows at once; otherwise counts over one second.
    void SetPropTextWithIncreaser(int startNumber, int targetNumber);
    ZentoTMP* GetPropTMP() const { return m_propText; }

private:
    std::unique_ptr<IntIncreaser> _increaser;
};

} // namespace game
