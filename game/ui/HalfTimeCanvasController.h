#pragma once
// The halftime pause: the screen fades in (onComplete once it is up), stays for a few real
// seconds and goes (onHide), which resumes the match. The booster offer joins it later.
#include "game/ui/CanvasController.h"

#include <functional>

namespace engine {
class TextElement;
}

namespace game {

class HalfTimeCanvasController : public CanvasController<HalfTimeCanvasController> {
public:
    float m_showSeconds = 2.5f; // real time the screen stays up

    engine::TextElement* m_offerText = nullptr;

    void Show(bool boosterOffer, std::function<void()> onComplete, std::function<void()> onHide);
    using CanvasController<HalfTimeCanvasController>::Show;

private:
    engine::Tween _hideCall;
};

} // namespace game
