/*
 * Keeps each match in _matches by id and its next update time in _due, with Entry::slot and
 * Due::entry pointing at each other. Create fills both, and Tick updates the matches that are due
 * and removes the finished ones from both. Find and FindPublic reset a match's time to 0, so the
 * next Tick looks at it again. The ids and matches handed out belong to the registry and last only
 * until Tick removes the match.
 */
#include "server/MatchRegistry.h"

#include "server/Crypto.h"
#include "server/Shards.h"

#include <algorithm>
#include <cstring>

namespace server {

MatchConfig MatchConfigOf(const ServerSettings& s) {
    MatchConfig c;
    c.tickRate = s.tickRate;
    c.matchSeconds = s.matchSeconds;
    c.startingSeconds = s.startingSeconds;
    c.resultSeconds = s.resultSeconds;
    c.lobbyBotSeconds = s.lobbyBotSeconds;
    c.shotsPerSecond = s.shotsPerSecond;
    c.shotBurst = s.shotBurst;
    c.botMinInterval = s.botMinInterval;
    c.botMaxInterval = s.botMaxInterval;
    return c;
}

MatchRegistry::~MatchRegistry() {
    // Matches still held here are in the count shared by all shards, so they are taken out of it.
    _live -= _matches.size();
}

MatchRegistry::MatchRegistry(const MatchConfig& config, std::string nodeName, MatchSink& sink, size_t shard,
                             size_t shards, std::atomic<size_t>& liveMatches)
    : _config(config), _nodeName(std::move(nodeName)), _sink(sink), _shard(shard), _shards(shards),
      _live(liveMatches) {
    std::string seed = RandomBytes(4);
    uint32_t value = 0;
    std::memcpy(&value, seed.data(), sizeof value);
    _seeds.seed(value);
}

SocialMatch& MatchRegistry::Create(bool isPublic, double now) {
    std::string id = NewUuidOnShard(_shard, _shards) + "." + _nodeName;
    ++_live;
    // The first of equally loaded phases wins: loads 2, 1, 1 give phase 1.
    int phase = int(std::min_element(_phaseLoad.begin(), _phaseLoad.end()) - _phaseLoad.begin());
    ++_phaseLoad[size_t(phase)];
    auto match = std::make_unique<SocialMatch>(id, isPublic, _config, _sink, now, uint32_t(_seeds()), phase);
    SocialMatch& ref = *match;
    // The slot is the size of _due before the push below, so it is the index that push fills. The
    // Entry pointer stays good because unordered_map does not move its elements on a rehash.
    Entry& entry = _matches.emplace(id, Entry{std::move(match), _due.size()}).first->second;
    _due.push_back(Due{0, &entry});
    return ref;
}

const std::string* MatchRegistry::FindPublic(const std::string& userId, double now, bool anyOpen) {
    for (auto& [id, entry] : _matches) {
        if (entry.match->IsWaitingIn(userId))
            return &entry.match->Id(); // searching again while waiting
    }
    // Only after no match has the user waiting, so a repeated search does not reserve a second
    // seat.
    for (auto& [id, entry] : _matches) {
        if (entry.match->IsOpenFor(userId, now) && (anyOpen || entry.match->HasWaitingHuman())) {
            entry.match->Reserve(userId, now);
            MakeDue(entry);
            return &entry.match->Id();
        }
    }
    return nullptr;
}

const std::string& MatchRegistry::CreatePublic(const std::string& userId, double now) {
    SocialMatch& match = Create(true, now);
    match.Reserve(userId, now);
    return match.Id();
}

const std::string& MatchRegistry::CreatePrivate(double now) {
    return Create(false, now).Id();
}

SocialMatch* MatchRegistry::Find(const std::string& matchId) {
    auto it = _matches.find(matchId);
    // A finished match stays in the map until Tick removes it, but counts as gone here.
    if (it == _matches.end() || it->second.match->Finished())
        return nullptr;
    MakeDue(it->second); // the caller may change what the match waits for
    return it->second.match.get();
}

bool MatchRegistry::IsWellFormedId(const std::string& matchId) const {
    size_t dot = matchId.find('.');
    // The dot must follow exactly 36 characters of UUID, and at least one character must follow
    // the dot.
    return dot == 36 && IsUuid(std::string_view(matchId).substr(0, 36)) && matchId.size() > 37;
}

void MatchRegistry::Tick(double now) {
    for (size_t i = 0; i < _due.size();) {
        if (now < _due[i].at) {
            ++i;
            continue;
        }
        SocialMatch& match = *_due[i].entry->match;
        match.Update(now);
        if (!match.Finished()) {
            _due[i++].at = match.NextUpdate(now);
            continue;
        }
        --_phaseLoad[size_t(match.TickPhase())];
        // The last element fills the gap, and its entry learns the new slot. When the finished
        // match is itself last, this writes to its own entry, so the map erase has to come later.
        _due[i] = _due.back();
        _due[i].entry->slot = i;
        _due.pop_back();
        // Erases by a copy of the id, as the original goes away with the match.
        _matches.erase(std::string(match.Id()));
        --_live;
        // `i` now holds the last match, not yet updated this time.
    }
}

} // namespace server
