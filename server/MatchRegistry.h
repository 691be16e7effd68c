#pragma once
// The live social matches of one shard, by id. Finds an open public match for a searching
// player or makes one, creates private matches, and advances its matches once per tick.
// Only its shard's thread touches it; the count of matches is shared by all shards.
#include "server/ServerSettings.h"
#include "server/Shards.h"
#include "server/SocialMatch.h"

#include <array>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

// The match rules a server runs with, from its settings.
MatchConfig MatchConfigOf(const ServerSettings& settings);

class MatchRegistry {
  public:
    MatchRegistry(const MatchConfig& config, std::string nodeName, MatchSink& sink, size_t shard, size_t shards,
                  std::atomic<size_t>& liveMatches);
    ~MatchRegistry();

    // A public match of this shard for `userId`: one the user already waits in, else one with
    // a player waiting (with `anyOpen`: any open one); nullptr when there is none. The
    // caller's seat is held for a few seconds so parallel searches spread out.
    const std::string* FindPublic(const std::string& userId, double now, bool anyOpen);
    // A new public match with the caller's seat held.
    const std::string& CreatePublic(const std::string& userId, double now);
    const std::string& CreatePrivate(double now);
    SocialMatch* Find(const std::string& matchId);
    // "<uuid>.<node name>" of this node.
    bool IsWellFormedId(const std::string& matchId) const;

    void Tick(double now);
    // Live matches of every shard.
    size_t Count() const { return _live.load(); }

  private:
    SocialMatch& Create(bool isPublic, double now);

    MatchConfig _config;
    std::string _nodeName;
    MatchSink& _sink;
    size_t _shard;
    size_t _shards;
    std::atomic<size_t>& _live;
    std::mt19937 _seeds;
    struct Entry {
        std::unique_ptr<SocialMatch> match;
        size_t slot = 0; // in _due
    };
    // A match needs no update before `at` unless something reaches it from outside, which
    // goes through Find and clears `at`. One array, so most updates of a shard read only it.
    struct Due {
        double at = 0;
        Entry* entry = nullptr;
    };
    void MakeDue(Entry& entry) { _due[entry.slot].at = 0; }

    std::unordered_map<std::string, Entry, IdHash> _matches;
    std::vector<Due> _due;
    // Matches per tick phase: a new match takes the least used one.
    std::array<size_t, SocialMatch::TICK_PHASES> _phaseLoad{};
};

} // namespace server
