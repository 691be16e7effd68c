#pragma once
// The basket: its net, its target points, the places of its floating texts and the hoop
// shake. The static events tell the game flow about baskets and misses.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class Cloth;
class Transform;
}

namespace game {

class ShootTargetAreaController;
class StateMachine;

class Basket : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void OnPointSuccess(bool isPerfect);
    static void OnPointFail();
    void ShakeHoop(bool isBallBelongToUser);
    // Moves the floating perfect and money texts over the ring, as the main camera sees it.
    void SetWorldPosOfBasketTexts();

    engine::Cloth* Net() const { return m_net; }
    std::vector<glm::vec3> CheerleaderPos() const;
    game::ShootTargetAreaController* ShootTargetAreaController() const { return _shootTargetAreaController; }
    bool IsShaking() const { return _shakeTween.IsActive(); }

    static inline engine::Event<bool> PointSuccess; // perfect
    static inline engine::Event<> PointFail;

    engine::Cloth* m_net = nullptr;
    engine::Transform* m_perfectTextWorldPosHolder = nullptr;
    engine::Transform* m_moneyTextWorldPosHolder = nullptr;
    std::vector<engine::Transform*> m_cheerleaderPosHolder;

private:
    game::ShootTargetAreaController* _shootTargetAreaController = nullptr;
    engine::Ref<StateMachine> _registeredWith; // the machine may be torn down first
    engine::Sequence _shakeTween;
};

} // namespace game
