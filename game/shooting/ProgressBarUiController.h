#pragma once
// The training screen's zone progress bar: the current zone's name on the left, the next
// zone's on the right, and the basket count of the current zone against its target between
// them. Touches pass through it.
#include "engine/core/Event.h"
#include "game/ui/CanvasController.h"

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
class TextElement;
} // namespace engine

namespace game {

class ProgressBarUiController : public CanvasController<ProgressBarUiController> {
public:
    engine::TextElement* ProgressText = nullptr;
    engine::TextElement* TargetZoneText = nullptr;
    engine::TextElement* CurrentZoneText = nullptr;
    engine::RectTransform* FillBar = nullptr;
    glm::vec2 Min{0.0f};   // fill bar size at 0 %
    glm::vec2 Max{100.0f}; // fill bar size at 100 %
    engine::CanvasGroup* CanvasGroup = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Refreshes, fades in and lets touches through.
    void Show(std::function<void()> onComplete = {}) override;
    void UpdateState();
    void UpdateProgress();
    void SetProgressBar(float amount);

    int Progress() const;     // basket count of the current zone
    int Target() const;       // the current zone's baskets to pass

private:
    engine::Connection _zoneChanged;
};

} // namespace game
