/*
 * Draws a random target point from the fail or the success list, with one shared helper for both,
 * so a throw's outcome settles which list it aims at.
 */
#include "game/shooting/ShootTargetAreaController.h"

#include "engine/core/Log.h"
#include "game/shooting/HitPoint.h"
#include "game/ui/RandomExtensions.h"

namespace game {

namespace {
// The what text only words the log line; callers must expect nullptr from an empty list.
HitPoint* PickFrom(const std::vector<HitPoint*>& points, const char* what) {
    if (points.empty()) {
        engine::Log::Error(std::string("The basket has no ") + what + " target points");
        return nullptr;
    }
    return RandomExtensions::GetRandom(points);
}
} // namespace

HitPoint* ShootTargetAreaController::GetFailTargetHitPoint() const { return PickFrom(m_testFailPos, "fail"); }

HitPoint* ShootTargetAreaController::GetSuccessTargetHitPoint() const { return PickFrom(m_testSuccess, "success"); }

} // namespace game
