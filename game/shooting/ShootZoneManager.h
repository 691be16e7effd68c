#pragma once
// The coach's schedule: which shooting zone the user trains in, how many baskets pass it,
// and the loops through the whole list. Zone, loop, basket count and sub-zone are saved in
// the preference store; the counts per zone come from the remote schedule at creation and at
// every zone change.
//
// Remote switch: while ENABLE_ZONE_SYSTEM is on, the current zone is always the second one
// (_defaultZoneIndex), spots load at their first sub-zone and a wrap stores _defaultZoneIndex
// as the loop index. While it is off (the default) the stored index drives the schedule and
// spots are drawn at random.
#include "engine/core/Event.h"
#include "game/core/Singleton.h"
#include "game/shooting/ShootZone.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

class ShootZoneManager : public Singleton<ShootZoneManager> {
public:
    static constexpr const char* ZONE_INDEX_PREF = "zone_index";
    static constexpr const char* ZONE_LOOP_INDEX_PREF = "zone_loop_index";
    static constexpr const char* DEFAULT_COACH_SCHEDULE = "30,60,20,5";

    // The current zone or spot changed. Listeners run in subscription order.
    static inline engine::Event<> ZoneChanged;

    std::vector<ShootZone> m_shootZones; // the schedule, in order; at least two

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    int GetCurrentShootZoneIndex();
    ShootZone* GetCurrentShootZone();
    ShootZone* GetNextShootZone();
    int GetCurrentZoneLoopIndex() const;

    void IncreaseShootZoneIndex();
    void SetShootZoneIndex(int index);
    void ResetZoneIndexPref();
    void IncreaseZoneLoopIndex();
    bool IsAllZoneFinished();

    // After every training basket: passes the zone when its count is reached.
    void UpdateZone();
    void SetNewZone();
    void LoadZoneRandomly(bool loadOpponent);
    // The current zone's saved spot: the training intro and the keep-training buttons.
    void LoadLastZone(bool loadOpponent);
    // The zone challenge's spot: resets the basket count and raises ZoneChanged.
    void LoadZone(const ShootSubZone& subZone, bool loadOpponent);
    // The match intro: a spot of the second zone and that zone's meter; the saved zone
    // index and basket count are left as they were.
    void LoadUnlockedRandomZone(bool loadOpponent);
    void OnZoneChanged();
    void SetZoneShootCountFromRemote();

    bool IsActiveBasedOnRemote() const { return _isActiveBasedOnRemote; }
    float Multiplier() const { return _multiplier; }

    // The counts a schedule text gives in a loop, one per listed zone (items beyond zoneCount
    // dropped); none for a blank text. ok is false, with no counts, when any item of any
    // entry is not a whole number of at least 1; blank entries (a trailing ";") are skipped.
    struct ScheduleCounts {
        bool ok = true;
        std::vector<int> counts;
    };
    static ScheduleCounts ParseSchedule(std::string_view schedule, int loopIndex, float multiplier,
                                        size_t zoneCount);

private:
    bool _isActiveBasedOnRemote = false;
    int _defaultZoneIndex = 1;
    float _multiplier = 1.5f; // until the remote value is read
    engine::Connection _zoneChangedConnection;
};

} // namespace game
