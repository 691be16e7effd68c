/*
 * Moves the user through a list of training zones and sets how many baskets each one needs. After
 * a basket, UpdateZone compares the saved count with the current zone's target, stores the next
 * zone index, or wraps to zone 0 and stores a new loop index, and then SetNewZone loads a spot and
 * raises ZoneChanged. This class listens to its own event, and its handler parses the remote
 * schedule again for the stored loop. Indices must therefore be written before the event is
 * raised. Progress lives in the preference store, while the targets are written into the zone
 * objects.
 */
#include "game/shooting/ShootZoneManager.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/UserPlayer.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace game {
namespace {

// Returns a view into the caller's text, or an empty view when the text is all blanks.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Keeps empty parts: "30,60," gives "30", "60" and "", and an empty text gives one empty part. The
// parts are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A basket target: digits only, at least 1, within int.
bool ReadCount(std::string_view item, int& out) {
    item = Trim(item);
    if (item.empty()) return false;
    // The parse must end exactly at the end of the item, so "30x" and "30.5" fail. A number too
    // large for int sets error, and "-5" parses but falls to the lower bound of 1.
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), out);
    return error == std::errc() && end == item.data() + item.size() && out >= 1;
}

// Without a store, StoredInt reads 0 and StoreInt does nothing, so the schedule stays at its start
// instead of failing.
engine::Preferences* Store(const engine::Component& self) {
    engine::Preferences* store = self.GetRuntime().GetService<engine::Preferences>();
    if (!store) engine::Log::Error("ShootZoneManager: no preference store; zone progress is not saved.");
    return store;
}

int StoredInt(const engine::Component& self, const char* key) {
    auto* store = Store(self);
    return store ? store->GetInt(key, 0) : 0;
}

void StoreInt(const engine::Component& self, const char* key, int value) {
    if (auto* store = Store(self)) store->SetInt(key, value);
}

} // namespace

// The multiplier must be read and checked before the counts are computed, because ParseSchedule
// scales later loops by it. The direct call at the end gives the zones their targets without
// waiting for a ZoneChanged event.
void ShootZoneManager::Awake() {
    RemoteConfigUtility& remote = RemoteConfigUtility::GetInstance();
    _isActiveBasedOnRemote = remote.GetRemoteWithKey(RemoteKey::ENABLE_ZONE_SYSTEM, false, true);
    _multiplier = remote.GetRemoteWithKey(RemoteKey::ZONE_MULTIPLIER, 1.0f, true);
    // The negated test also catches NaN, which a plain "less than or equal to 0" would let
    // through.
    if (!(_multiplier > 0.0f)) {
        // Zero or less would make every later loop pass a zone on each basket.
        engine::Log::Error("ShootZoneManager: remote zone multiplier " + RemoteConfigUtility::DefaultText(_multiplier) +
                           " is not above 0; using 1.");
        _multiplier = 1.0f;
    }
    SetZoneShootCountFromRemote();
}

void ShootZoneManager::OnEnable() {
    _zoneChangedConnection = ZoneChanged.Connect([this] { SetZoneShootCountFromRemote(); });
}

// ZoneChanged is static and outlives this object, and the handler holds this, so the connection
// must end here.
void ShootZoneManager::OnDisable() { _zoneChangedConnection.Disconnect(); }

// With the switch on, the default index 1 is cut to the last zone: four zones give 1, a single
// zone gives 0. With it off, a stored index outside the list is repaired in the store as well, so
// this getter can write.
int ShootZoneManager::GetCurrentShootZoneIndex() {
    const int count = static_cast<int>(m_shootZones.size());
    if (_isActiveBasedOnRemote) return std::min(_defaultZoneIndex, std::max(0, count - 1));
    const int stored = StoredInt(*this, ZONE_INDEX_PREF);
    if (stored >= 0 && stored < count) return stored;
    // With no zones the stored index is left alone, and 0 is only a placeholder; callers check for
    // an empty list before indexing.
    if (count == 0) return 0;
    // A saved index the schedule no longer has (bad store, shorter data): start it again.
    engine::Log::Warning("ShootZoneManager: saved zone index " + std::to_string(stored) + " is outside the " +
                         std::to_string(count) + " zones; starting at zone 0.");
    StoreInt(*this, ZONE_INDEX_PREF, 0);
    return 0;
}

ShootZone* ShootZoneManager::GetCurrentShootZone() {
    if (m_shootZones.empty()) {
        engine::Log::Error("ShootZoneManager: the schedule holds no zones.");
        return nullptr;
    }
    return &m_shootZones[static_cast<size_t>(GetCurrentShootZoneIndex())];
}

ShootZone* ShootZoneManager::GetNextShootZone() {
    if (m_shootZones.empty()) return GetCurrentShootZone();
    // The modulo wraps the last zone to the first: with four zones, index 3 gives 4 % 4 = 0.
    const size_t next = static_cast<size_t>(GetCurrentShootZoneIndex() + 1) % m_shootZones.size();
    return &m_shootZones[next];
}

int ShootZoneManager::GetCurrentZoneLoopIndex() const { return StoredInt(*this, ZONE_LOOP_INDEX_PREF); }

// Does not wrap. UpdateZone deals with a finished last zone first; an index stored past the end
// would be set back to 0 at the next read while the switch is off.
void ShootZoneManager::IncreaseShootZoneIndex() { StoreInt(*this, ZONE_INDEX_PREF, GetCurrentShootZoneIndex() + 1); }

void ShootZoneManager::SetShootZoneIndex(int index) { StoreInt(*this, ZONE_INDEX_PREF, index); }

void ShootZoneManager::ResetZoneIndexPref() { StoreInt(*this, ZONE_INDEX_PREF, 0); }

void ShootZoneManager::IncreaseZoneLoopIndex() {
    StoreInt(*this, ZONE_LOOP_INDEX_PREF, _isActiveBasedOnRemote ? _defaultZoneIndex : GetCurrentZoneLoopIndex() + 1);
}

// Finishing the last zone is enough; earlier zones are not checked, since the single shared basket
// count only describes the current one.
bool ShootZoneManager::IsAllZoneFinished() {
    if (m_shootZones.empty()) return false;
    return GetCurrentShootZoneIndex() == static_cast<int>(m_shootZones.size()) - 1 &&
           GetCurrentShootZone()->IsZoneCompletelyFinish();
}

void ShootZoneManager::UpdateZone() {
    ShootZone* zone = GetCurrentShootZone();
    if (!zone) return;
    // Must be tested before the plain zone check, which is also true for a finished last zone and
    // would step the index past the list.
    if (IsAllZoneFinished()) {
        StoreInt(*this, ZONE_INDEX_PREF, 0);
        // Stored before SetNewZone, whose ZoneChanged event makes the targets be recomputed from
        // this loop index.
        IncreaseZoneLoopIndex();
        SetNewZone();
    } else if (zone->IsZoneCompletelyFinish()) {
        IncreaseShootZoneIndex();
        SetNewZone();
    }
}

void ShootZoneManager::SetNewZone() {
    // Cleared first, so ZoneChanged listeners and the level calls below see the new zone with no
    // baskets. A count left over from the old zone could pass the new one at once.
    ShootZone::ResetShootCount();
    LoadZoneRandomly(false);
    OnZoneChanged();
    if (GameManager* gameManager = GameManager::Instance) {
        gameManager->LevelCompleted();
        gameManager->LevelStarted();
    } else {
        engine::Log::Error("ShootZoneManager: no game manager; the passed zone does not count as a level.");
    }
}

void ShootZoneManager::LoadZoneRandomly(bool loadOpponent) {
    if (ShootZone* zone = GetCurrentShootZone()) zone->GetRandomSubZone(_isActiveBasedOnRemote).LoadSubZoneData(loadOpponent);
}

void ShootZoneManager::LoadLastZone(bool loadOpponent) {
    if (ShootZone* zone = GetCurrentShootZone()) zone->GetCurrentSubZone().LoadSubZoneData(loadOpponent);
}

void ShootZoneManager::LoadZone(const ShootSubZone& subZone, bool loadOpponent) {
    ShootZone::ResetShootCount();
    subZone.LoadSubZoneData(loadOpponent);
    OnZoneChanged();
}

void ShootZoneManager::LoadUnlockedRandomZone(bool loadOpponent) {
    // The match zone is fixed at index 1, so two zones are needed both for the access below and
    // for the index stored for the meter.
    if (m_shootZones.size() < 2) {
        engine::Log::Error("ShootZoneManager: matches need a second zone, and the schedule has " +
                           std::to_string(m_shootZones.size()) + ".");
        return;
    }
    m_shootZones[1].GetRandomSubZone(_isActiveBasedOnRemote).LoadSubZoneData(loadOpponent);

    // The meter setter reads the current zone, so point it at the match zone for a moment.
    // The stored value itself is what goes back, whatever the remote switch says.
    const int remembered = StoredInt(*this, ZONE_INDEX_PREF);
    // With the switch off, GetCurrentShootZoneIndex now returns 1; with it on, it returns 1
    // already. ZoneChanged is not raised, so the targets are not recomputed for this detour.
    StoreInt(*this, ZONE_INDEX_PREF, 1);
    StateMachine* machine = StateMachine::Instance();
    if (UserPlayer* user = machine ? machine->UserPlayer : nullptr; user && user->ShootBarSetter) {
        user->ShootBarSetter->SetShootBarOrangeHeightBasedOnAccuracy();
        user->ShootBarSetter->SetGreenHeightBasedOnZone();
        user->ShootBarSetter->SetOrangePosYBasedOnZone();
    }
    StoreInt(*this, ZONE_INDEX_PREF, remembered);
}

void ShootZoneManager::OnZoneChanged() {
    if (ZoneChanged.Count() > 0) ZoneChanged.Invoke();
}

void ShootZoneManager::SetZoneShootCountFromRemote() {
    const std::string schedule =
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::COACH_SCHEDULE, DEFAULT_COACH_SCHEDULE, true);
    int loop = GetCurrentZoneLoopIndex();
    if (loop < 0) {
        engine::Log::Warning("ShootZoneManager: saved loop index " + std::to_string(loop) + " is negative; using 0.");
        loop = 0;
    }
    ScheduleCounts result = ParseSchedule(schedule, loop, _multiplier, m_shootZones.size());
    if (!result.ok) {
        engine::Log::Error("ShootZoneManager: coach schedule \"" + schedule +
                           "\" is not a list of whole numbers of at least 1; using the default " +
                           DEFAULT_COACH_SCHEDULE + ".");
        // The default text parses for any loop index, so the result now holds counts.
        result = ParseSchedule(DEFAULT_COACH_SCHEDULE, loop, _multiplier, m_shootZones.size());
    }
    // ParseSchedule never returns more counts than there are zones, which keeps this index in
    // range. Zones beyond the listed items keep their present target: "10,20" with four zones
    // changes only the first two.
    for (size_t i = 0; i < result.counts.size(); ++i) m_shootZones[i].m_shootCountToPassZone = result.counts[i];
}

// Semicolons separate loops and commas separate zones. All entries are parsed before one is
// chosen, so a bad item in an entry this loop does not use still rejects the whole text.
ShootZoneManager::ScheduleCounts ShootZoneManager::ParseSchedule(std::string_view schedule, int loopIndex,
                                                                 float multiplier, size_t zoneCount) {
    ScheduleCounts result;
    // A blank text is accepted with no counts, so the caller leaves every zone's target as it is
    // instead of using the default.
    if (Trim(schedule).empty()) return result;

    std::vector<std::vector<int>> entries;
    for (std::string_view entry : Split(schedule, ';')) {
        if (Trim(entry).empty()) continue;
        std::vector<int>& items = entries.emplace_back();
        for (std::string_view item : Split(entry, ',')) {
            int value = 0;
            if (!ReadCount(item, value)) return {false, {}};
            items.push_back(value);
        }
    }
    // Reached by a text of separators only, such as ";", which counts as an error, unlike a blank
    // one.
    if (entries.empty()) return {false, {}};

    const size_t n = entries.size();
    const size_t loop = static_cast<size_t>(std::max(0, loopIndex));
    // Entries repeat once the list runs out. With one entry "30,60,20,5" and multiplier 1.5, loop
    // 2 picks entry 0 again with factor 1.5 * 1.5 = 2.25, giving 67, 135, 45 and 11 after the
    // fractions are cut. The exponent is the loop index itself, not the number of loops past the
    // list.
    const std::vector<int>& entry = entries[loop % n];
    // Listed loops use their counts as they stand; later ones grow by the multiplier.
    const float factor = loop + 1 <= n ? 1.0f : static_cast<float>(std::pow(double(multiplier), double(loop)));
    for (size_t i = 0; i < entry.size() && i < zoneCount; ++i) {
        const float scaled = factor * static_cast<float>(entry[i]);
        // Converting a float beyond int's range is undefined, so large or infinite results are
        // capped before the cast.
        int count = scaled >= 2147483647.0f ? INT_MAX : static_cast<int>(scaled);
        // A multiplier below 1 can shrink a target to 0, which would count as passed before any
        // basket.
        result.counts.push_back(std::max(1, count));
    }
    return result;
}

} // namespace game
