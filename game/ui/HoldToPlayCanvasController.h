#pragma once
// The pulsing "hold to play" prompt shown when a level starts, hidden on the first hold.
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/ui/CanvasController.h"

namespace engine {
class Transform;
}

namespace game {

class HoldToPlayCanvasController : public CanvasController<HoldToPlayCanvasController> {
public:
    engine::Transform* m_textTransform = nullptr;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Tween _textTween;
    engine::Connection _levelStart;
};

} // namespace game
