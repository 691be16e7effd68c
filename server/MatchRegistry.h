#pragma once
// The live social matches of one shard, by id. Finds an open public match for a searching
// player or makes one, creates private matches, and advances its matches once per tick.
// Only its shard's thread touches it; the count of matches is shared by all shards.
#include "server/ServerSettings.h"
#include "server/Shards.h"
#include "server/SocialMatch.h"

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>

namespace server {

// The match rules a server runs with, from its settings.
MatchConfig MatchConfigOf(const ServerSettings& settings);

class MatchRegistry {
  public:
    MatchRegistry(const MatchConfig& config, std::string nodeName, MatchSink& sink, size_t shard, size_t shards,
                  std::atomic<size_t>& liveMatches);
    ~MatchRegistry();

    // An open public match for `userId` (one with a waiting player first), or a new one.
    // The caller's seat is held for a few seconds so parallel searches spread out.
    const std::string& FindOrCreatePublic(const std::string& userId, double now);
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
    std::unordered_map<std::string, std::unique_ptr<SocialMatch>, IdHash> _matches;
};

} // namespace server
