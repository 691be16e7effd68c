/*
 * Turns trigger callbacks into two independent flags, raised while contact lasts and dropped on
 * exit, so both hold while the marker overlaps both bands.
 */
#include "game/shooting/ShootBarInteractor.h"

#include "engine/physics/Collider.h"

namespace game {

void ShootBarInteractor::OnTriggerStay(engine::Collider& other) {
    if (other.CompareTag(GREEN_TAG)) _isPerfect = true;
    if (other.CompareTag(ORANGE_TAG)) _isSuccess = true;
}

void ShootBarInteractor::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(ORANGE_TAG)) _isSuccess = false;
    if (other.CompareTag(GREEN_TAG)) _isPerfect = false;
}

} // namespace game
