/*
 * Opens the prompt on level start and keeps its text pulsing until the component is disabled.
 */
#include "game/ui/HoldToPlayCanvasController.h"

#include "engine/tween/TransformTweens.h"
#include "game/core/LevelManager.h"

namespace game {

void HoldToPlayCanvasController::Awake() {
    // This override replaces the base Awake, which looks up the canvas and its group, so it is
    // called explicitly.
    CanvasController::Awake();
    _levelStart = LevelManager::OnLevelStart.Connect([this] { Show(); });
}

void HoldToPlayCanvasController::Start() {
    if (!m_textTransform) return;
    _textTween = engine::DOScale(Tweens(), *m_textTransform, 1.1f, 0.45f)
                     .SetEase(engine::Ease::OutQuart)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .SetLink(WeakSelf());
}

void HoldToPlayCanvasController::OnDisable() { _textTween.Kill(); }

} // namespace game
