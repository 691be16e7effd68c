#pragma once
// Base of every screen: the canvas and its group, found when created, and the 0.3 s fades.
// Hidden means canvas off and not blocking touches; shown means faded in and interactable.
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "game/core/Singleton.h"

#include <functional>

namespace game {

template <typename T>
class CanvasController : public Singleton<T> {
public:
    static constexpr float FadeAnimationDuration = 0.3f;
    float TargetAlpha = 1.0f;

    void Awake() override { Bind(); }

    virtual void Show(std::function<void()> onComplete = {}) {
        Bind();
        if (!_canvasGroup) return;
        if (_canvas) _canvas->SetEnabled(true);
        _canvasGroup->SetBlocksRaycasts(true);
        // One fade at a time: a hide started mid-show must not be overridden by the show's end.
        _fadeTween.Kill();
        _fadeTween = engine::DOFade(Tweens(), *_canvasGroup, TargetAlpha, FadeAnimationDuration)
                         .SetLink(this->WeakSelf())
                         .OnComplete([this, onComplete] {
                             if (onComplete) onComplete();
                             if (_canvasGroup) _canvasGroup->SetInteractable(true);
                         });
    }

    virtual void Hide() {
        Bind();
        if (!_canvasGroup) return;
        _fadeTween.Kill();
        _fadeTween = engine::DOFade(Tweens(), *_canvasGroup, 0.0f, FadeAnimationDuration)
                         .SetLink(this->WeakSelf())
                         .OnComplete([this] {
                             if (_canvas) _canvas->SetEnabled(false);
                             if (_canvasGroup) _canvasGroup->SetBlocksRaycasts(false);
                         });
    }

    // Straight to hidden, without a fade (how the scene builds its screens).
    void HideImmediate() {
        Bind();
        _fadeTween.Kill();
        if (_canvasGroup) {
            _canvasGroup->SetAlpha(0.0f);
            _canvasGroup->SetBlocksRaycasts(false);
        }
        if (_canvas) _canvas->SetEnabled(false);
    }

    bool IsShown() const { return _canvas && _canvas->Enabled() && _canvasGroup && _canvasGroup->Alpha() > 0.0f; }
    engine::Canvas* GetCanvas() const { return _canvas; }
    engine::CanvasGroup* GetCanvasGroup() const { return _canvasGroup; }

protected:
    // The canvas and group of this object; also usable before Awake (a scene being built).
    void Bind() {
        if (!_canvas) _canvas = this->GetGameObject().template GetComponent<engine::Canvas>();
        if (!_canvasGroup) _canvasGroup = this->GetGameObject().template GetComponent<engine::CanvasGroup>();
        if (!_canvasGroup) _canvasGroup = this->GetGameObject().template AddComponent<engine::CanvasGroup>();
    }

    engine::TweenManager& Tweens() { return engine::TweenSystem::Of(this->GetRuntime()); }

    engine::Canvas* _canvas = nullptr;
    engine::CanvasGroup* _canvasGroup = nullptr;
    engine::Tween _fadeTween;
};

} // namespace game
