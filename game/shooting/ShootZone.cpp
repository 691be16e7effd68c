/*
 * Picks a spot within a shooting zone, keeps the basket count and the saved spot index, and reads
 * zones from JSON. The count and the index are static and sit under one key each in the preference
 * store, so every zone object sees the same values and a zone change has to reset the count. The
 * readers refuse a zone without spots, which the spot getters rely on when they fall back to the
 * first one.
 */
#include "game/shooting/ShootZone.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/core/Singleton.h"
#include "game/ui/RandomExtensions.h"

#include <string>

namespace game {
namespace {

// Looked up on each call and logged when absent. Without a store, reads give 0 and writes are
// dropped, so callers need no check of their own.
engine::Preferences* Store() {
    engine::Preferences* store = CurrentPreferences();
    if (!store) engine::Log::Error("ShootZone: no preference store; zone progress is not saved.");
    return store;
}

} // namespace

// ---- ShootZone

const ShootSubZone& ShootZone::GetCurrentSubZone() const {
    const int index = GetCurrentSubZoneIndex();
    if (index < 0 || index >= static_cast<int>(m_subZones.size())) {
        // The stored index is not corrected here, so the warning returns on each call until
        // SaveSubZoneIndex writes one that exists.
        engine::Log::Warning("ShootZone: saved sub-zone " + std::to_string(index) + " does not exist in zone \"" +
                             m_zoneName + "\"; using its first spot.");
        return m_subZones.front();
    }
    return m_subZones[static_cast<size_t>(index)];
}

const ShootSubZone& ShootZone::GetRandomSubZone(bool first) const {
    if (first) return m_subZones.front();
    return RandomExtensions::GetRandom(m_subZones);
}

// A missing key counts as 0, so the first basket stores 1. The new total is what
// IsZoneCompletelyFinish compares with the zone's target.
void ShootZone::IncreaseShootCount() {
    if (auto* store = Store()) store->SetInt(SHOOT_COUNT_PREF, store->GetInt(SHOOT_COUNT_PREF, 0) + 1);
}

void ShootZone::ResetShootCount() {
    if (auto* store = Store()) store->SetInt(SHOOT_COUNT_PREF, 0);
}

int ShootZone::GetShootCountOfShootZone() {
    auto* store = Store();
    return store ? store->GetInt(SHOOT_COUNT_PREF, 0) : 0;
}

int ShootZone::GetCurrentSubZoneIndex() {
    auto* store = Store();
    return store ? store->GetInt(SUB_ZONE_INDEX_PREF, 0) : 0;
}

void ShootZone::SaveSubZoneIndex(int index) {
    if (auto* store = Store()) store->SetInt(SUB_ZONE_INDEX_PREF, index);
}

// ---- data

void Read(const engine::JsonNode& node, ShootBarProperties& properties) {
    engine::OptionalField(node, "m_orangePosY", properties.m_orangePosY);
    engine::OptionalField(node, "m_orangeHeight", properties.m_orangeHeight);
    engine::OptionalField(node, "m_greenHeight", properties.m_greenHeight);
}

void Read(const engine::JsonNode& node, ShootZone& zone) {
    engine::Field(node, "m_zoneName", zone.m_zoneName);
    engine::Field(node, "m_shootDuration", zone.m_shootDuration);
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // times.
    if (!(zone.m_shootDuration > 0.0f)) node.Member("m_shootDuration").Fail("expected a flight time above 0 seconds");
    engine::Field(node, "m_subZones", zone.m_subZones);
    // GetCurrentSubZone and GetRandomSubZone call front() without a check, so an empty list has to
    // be stopped here.
    if (zone.m_subZones.empty()) node.Member("m_subZones").Fail("expected at least one sub-zone");
    engine::OptionalField(node, "m_pointPerShootOnZone", zone.m_pointPerShootOnZone);
    engine::OptionalField(node, "m_shootCountToPassZone", zone.m_shootCountToPassZone);
    engine::OptionalField(node, "m_accuracyEffect", zone.m_accuracyEffect);
    engine::OptionalField(node, "m_shootBarProperties", zone.m_shootBarProperties);
    if (node.Has("m_ballYCurve")) {
        // The curve reader never throws; a keyless fallback tells that it refused the data.
        const engine::JsonNode curve = node.Member("m_ballYCurve");
        zone.m_ballYCurve = engine::AnimationCurve::FromJson(curve.Value(), engine::AnimationCurve(), "m_ballYCurve");
        if (zone.m_ballYCurve.Length() == 0) curve.Fail("expected a curve with at least one key");
    }
}

} // namespace game
