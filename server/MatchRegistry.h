#pragma once
// Every live social match, by id. Finds an open public match for a searching player or
// makes one, creates private matches, and advances all matches once per tick.
#include "server/SocialMatch.h"

#include <memory>
#include <random>
#include <string>
#include <unordered_map>

namespace server {

class MatchRegistry {
  public:
    MatchRegistry(const MatchConfig& config, std::string nodeName, MatchSink& sink);

    // An open public match for `userId` (one with a waiting player first), or a new one.
    // The caller's seat is held for a few seconds so parallel searches spread out.
    const std::string& FindOrCreatePublic(const std::string& userId, double now);
    const std::string& CreatePrivate(double now);
    SocialMatch* Find(const std::string& matchId);
    // "<uuid>.<node name>" of this node.
    bool IsWellFormedId(const std::string& matchId) const;

    void Tick(double now);
    size_t Count() const { return _matches.size(); }

  private:
    SocialMatch& Create(bool isPublic, double now);

    MatchConfig _config;
    std::string _nodeName;
    MatchSink& _sink;
    std::mt19937 _seeds;
    std::unordered_map<std::string, std::unique_ptr<SocialMatch>> _matches;
};

} // namespace server
