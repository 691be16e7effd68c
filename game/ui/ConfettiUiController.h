#pragma once
// Screen confetti: a set of particle systems played together.
#include "game/core/Singleton.h"
#include "engine/core/Component.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace game {

class ConfettiUiController : public engine::Component {
public:
    static inline SceneInstance<ConfettiUiController> Instance;
    std::vector<engine::ParticleSystem*> Confetti;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Play();
    void Stop();
};

} // namespace game
