#pragma once
// Coins that burst from where money was earned and fly, one after another, to the balance.
#include "engine/core/Behaviour.h"
#include "game/core/Singleton.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Transform;
}

namespace game {

class ResourceAnimationController : public Singleton<ResourceAnimationController> {
public:
    static constexpr float RandomMovementDuration = 0.5f;
    static constexpr float ResourceAnimationDuration = 1.0f;
    static constexpr float ResourceBounceDuration = 0.2f;
    static constexpr float MinRandomX = -200.0f;
    static constexpr float MaxRandomX = 200.0f;
    static constexpr float MinRandomY = -200.0f;
    static constexpr float MaxRandomY = 200.0f;
    static constexpr int Max = 30;

    engine::Transform* Target = nullptr;
    std::string ResourceIcon = "ResourceIcon"; // object template of one coin
    engine::Transform* transformToAnim = nullptr;
    engine::Transform* DefaultStartPoint = nullptr;

    void Start() override;
    void OnDisable() override;

    void Play(glm::vec3 startPosition, int count, bool spreadingActive);
    void PlayFromDefaultPoint(int count, bool spreadingActive);
    // Money going out: coins leave the balance display and fly to `destination` (what was bought).
    void PlaySpend(engine::GameObject& destination, int count);
    engine::Routine OnResourceCollected(glm::vec3 startPosition, int count, bool spreadingActive);
    float GetResourceAnimDuration() const { return ResourceAnimationDuration; }
    void Show();
    void Hide();

    int CoinsInFlight() const { return _inFlight; }

private:
    void OnMoveItem(engine::GameObject& item, glm::vec3 startPosition, bool spreadingActive,
                    std::weak_ptr<engine::GameObject> destination = {});
    engine::Routine Fly(glm::vec3 startPosition, int count, bool spreadingActive, std::weak_ptr<engine::GameObject> destination);
    engine::Routine PlayTaptic();
    // Canvas units are reference pixels; the spread is scaled to the screen.
    float SpreadScale() const;

    bool _tapping = false;
    float _delay = 0.1f;
    int _inFlight = 0;
};

} // namespace game
