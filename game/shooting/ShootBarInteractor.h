#pragma once
// The marker's contact state with the band volumes, as of the last physics step.
#include "engine/core/Behaviour.h"

namespace game {

class ShootBarInteractor : public engine::Behaviour {
public:
    static constexpr const char* GREEN_TAG = "BarGreenCollider";
    static constexpr const char* ORANGE_TAG = "BarOrangeCollider";

    bool IsPerfect() const { return _isPerfect; }
    bool IsSuccess() const { return _isSuccess; }

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool _isPerfect = false;
    bool _isSuccess = false;
};

} // namespace game
