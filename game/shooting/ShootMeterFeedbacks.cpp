/*
 * Toggles the accuracy boost look by switching two overlay images and the background colour
 * together, and starts with it off.
 */
#include "game/shooting/ShootMeterFeedbacks.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

void ShootMeterFeedbacks::Start() { SetActiveAccBoostFeedback(false); }

void ShootMeterFeedbacks::SetActiveAccBoostFeedback(bool b) {
    if (m_whiteGlow) m_whiteGlow->GetGameObject().SetActive(b);
    if (m_blueCover) m_blueCover->GetGameObject().SetActive(b);
    if (m_grayBg) m_grayBg->SetColor(b ? m_bgBlueColor : m_bgGrayColor);
}

} // namespace game
