#pragma once
// The basket's target points: where scoring, missing and perfect throws are aimed.
#include "engine/core/Component.h"

#include <vector>

namespace game {

class HitPoint;

class ShootTargetAreaController : public engine::Component {
public:
    // Uniformly random elements; nullptr when the list is empty (logged).
    HitPoint* GetFailTargetHitPoint() const;
    HitPoint* GetSuccessTargetHitPoint() const;
    HitPoint* GetPerfectTargetHitPoint() const { return m_perfectSuccess; }

    std::vector<HitPoint*> m_testFailPos;
    std::vector<HitPoint*> m_testSuccess;
    HitPoint* m_perfectSuccess = nullptr;
};

} // namespace game
