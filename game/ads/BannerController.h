#pragma once
// The banner's backdrop in the game's canvas, faded in while the service shows a banner over it.
#include "game/core/Singleton.h"
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

namespace engine {
class Canvas;
class CanvasGroup;
class RectTransform;
}

namespace game {

class BannerController : public engine::Behaviour {
public:
    static inline SceneInstance<BannerController> Instance;

    engine::RectTransform* BannerBackground = nullptr;
    float AnimationDuration = 0.3f; // seconds
    // Android's banner stands a little taller than its backdrop; the desktop reads as Android.
    static constexpr float ANDROID_EXTRA_HEIGHT = 5.0f;

    void Awake() override;
    void OnDestroy() override;
    void Show();
    void Hide();
    bool IsShown() const;

private:
    void FadeTo(float alpha);

    engine::CanvasGroup* _canvasGroup = nullptr;
    engine::Canvas* _canvas = nullptr;
    engine::Tween _fade;
};

} // namespace game
