#include "game/shooting/ZoneValues.h"

#include "game/shooting/ShootZoneManager.h"

namespace game {

ZoneMeterValues CurrentZoneValues() {
    ZoneMeterValues values;
    engine::Runtime* runtime = engine::Runtime::Current();
    // Asking the singleton without one in the scene logs an error on every call; the meter
    // asks every zone change and upgrade, so look first.
    if (!runtime || !runtime->GetScene().FindFirstObjectOfType<ShootZoneManager>()) return values;
    const ShootZone* zone = ShootZoneManager::Instance()->GetCurrentShootZone();
    if (!zone) return values;
    values.accuracyEffect = zone->m_accuracyEffect;
    values.greenHeight = zone->m_shootBarProperties.m_greenHeight;
    values.orangePosY = zone->m_shootBarProperties.m_orangePosY;
    values.shootDuration = zone->m_shootDuration;
    values.pointPerShoot = zone->m_pointPerShootOnZone;
    if (!zone->m_ballYCurve.Keys().empty()) values.ballYCurve = zone->m_ballYCurve;
    return values;
}

} // namespace game
