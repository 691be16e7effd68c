/*
 * Shows the halftime screen, then hides it after a timed wait.
 */
#include "game/ui/HalfTimeCanvasController.h"

#include "engine/ui/TextElement.h"

namespace game {

void HalfTimeCanvasController::Show(bool boosterOffer, std::function<void()> onComplete, std::function<void()> onHide) {
    if (m_offerText) m_offerText->SetText(boosterOffer ? "Stamina refilled" : "Catch your breath");
    // The wait starts once the fade-in is done, so m_showSeconds does not include the fade.
    CanvasController<HalfTimeCanvasController>::Show([this, onComplete, onHide] {
        if (onComplete) onComplete();
        _hideCall.Kill();
        _hideCall = Tweens()
                        .DelayedCall(m_showSeconds, [this, onHide] {
                            // onHide runs as the fade-out begins, not after it ends.
                            Hide();
                            if (onHide) onHide();
                        }, true)
                        .SetLink(WeakSelf());
    });
}

} // namespace game
