#pragma once
// A shooting zone of the coach's schedule: a distance and style of shot (meter layout, ball
// arc, flight time, points per basket) with one or more spots (sub-zones), each with its own
// camera view. The basket count and the saved sub-zone live in the preference store and
// belong to whatever zone is current.
#include "engine/tween/AnimationCurve.h"
#include "game/shooting/ShootSubZone.h"

#include <string>
#include <vector>

namespace game {

struct ShootBarProperties {
    float m_orangePosY = 0.5f;   // centre of the orange band, 0 to 1
    float m_orangeHeight = 0.5f; // only the zone challenge uses it
    float m_greenHeight = 0.1f;
};

class ShootZone {
public:
    static constexpr const char* SUB_ZONE_INDEX_PREF = "current_sub_zone";
    static constexpr const char* SHOOT_COUNT_PREF = "shoot_count_pref";

    float m_shootDuration = 1.0f; // ball flight time to the target, seconds
    std::vector<ShootSubZone> m_subZones; // at least one
    int m_pointPerShootOnZone = 3;
    int m_shootCountToPassZone = 30; // overwritten from the remote schedule
    std::string m_zoneName;
    float m_accuracyEffect = 1.0f;
    ShootBarProperties m_shootBarProperties;
    engine::AnimationCurve m_ballYCurve;

    // The sub-zone at the saved index (the first one when the saved index is out of range).
    const ShootSubZone& GetCurrentSubZone() const;
    // The first sub-zone when first is true, otherwise one drawn uniformly at random.
    const ShootSubZone& GetRandomSubZone(bool first) const;
    bool IsZoneCompletelyFinish() const { return GetShootCountOfShootZone() >= m_shootCountToPassZone; }

    static void IncreaseShootCount();
    static void ResetShootCount();
    static int GetShootCountOfShootZone();
    static int GetCurrentSubZoneIndex();
    static void SaveSubZoneIndex(int index);

    const engine::AnimationCurve& BallYCurve() const { return m_ballYCurve; }
    int ShootCountToPassZone() const { return m_shootCountToPassZone; }
    float AccuracyEffect() const { return m_accuracyEffect; }
    float ShootDuration() const { return m_shootDuration; }
    const ShootBarProperties& GetZoneBarProperties() const { return m_shootBarProperties; }
    const std::string& GetZoneName() const { return m_zoneName; }
    int GetPointPerShoot() const { return m_pointPerShootOnZone; }
};

void Read(const engine::JsonNode& node, ShootBarProperties& properties);
// A zone without sub-zones or with a flight time of 0 or less is a data error.
void Read(const engine::JsonNode& node, ShootZone& zone);

} // namespace game
