#pragma once
// Screen containers that make room for an advertising banner: with a banner their top and
// bottom edges move in by the offsets, without one they fill their parent again.
#include "game/core/Singleton.h"
#include "engine/core/Component.h"

#include <vector>

namespace engine {
class RectTransform;
}

namespace game {

class CanvasContainerResizer : public engine::Component {
public:
    float OffsetTop = 0.0f;
    float OffsetBottom = 120.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void UpdateCanvasScale(bool state);

private:
    engine::RectTransform* _rect = nullptr;
};

class CanvasContainerResizerManager : public engine::Component {
public:
    static inline SceneInstance<CanvasContainerResizerManager> Instance;
    std::vector<CanvasContainerResizer*> Resizers;

    void Awake() override;
    void OnDestroy() override;
    void UpdateCanvasScales(bool state);
    void RegisterCanvasResizer(CanvasContainerResizer* resizer);
    void UnRegisterCanvasResizer(CanvasContainerResizer* resizer);
    bool BannerEnabled() const { return _bannerEnable; }

private:
    bool _bannerEnable = false;
};

} // namespace game
