/*
 * Holds the timing, the text and canvas pointers and the handle of the one running message
 * animation.
 */
#pragma once
// A short floating message ("AD IS NOT READY") that drifts up and fades out.
#include "game/core/Singleton.h"
#include "engine/core/Behaviour.h"

#include <glm/vec3.hpp>
#include <string>

namespace engine {
class Canvas;
class TextElement;
}

namespace game {

class HoveringTextCanvasController : public engine::Behaviour {
public:
    static inline SceneInstance<HoveringTextCanvasController> Instance;
    static constexpr float Duration = 2.5f;
    static constexpr float TransparencyDuration = 1.5f;
    // The fade starts at 1.0 s and lasts 1.5 s, ending with Duration at 2.5 s; changing one alone
    // would cut the fade short or leave a gap.
    static constexpr float FadeDelay = 1.0f;

    glm::vec3 TargetPosition{0.0f, 220.0f, 0.0f};
    engine::TextElement* HoveringText = nullptr;
    engine::TextElement* HoveringTextShadow = nullptr;
    engine::Canvas* ParentCanvas = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void PlayAnimation(const std::string& text);
    bool IsPlaying() const { return IsRoutineRunning(_animation); }

private:
    engine::Routine Animation();
    engine::RoutineId _animation;
    float _shadowAlpha = 0.5f;
    // Set once _shadowAlpha holds the shadow's own alpha instead of the fallback.
    bool _shadowAlphaRead = false;
};

} // namespace game
