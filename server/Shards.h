#pragma once
// The server's I/O threads, each a shard with its own sessions and matches. A session or
// match belongs to the shard its id hashes to, so any thread can route a message to its
// owner without a shared table or a lock; work for another shard is posted to its thread
// and runs there in the order it was posted.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace server {

class RealtimeHub;
class MatchRegistry;

class Shards {
  public:
    virtual ~Shards() = default;
    virtual size_t Count() const = 0;
    // Runs `task` on shard `index`'s thread, after everything posted there before it.
    virtual void Post(size_t index, std::function<void()> task) = 0;
    virtual RealtimeHub& HubOf(size_t index) = 0;
    virtual MatchRegistry& MatchesOf(size_t index) = 0;
};

// The shard owning a session, match or user id ("<uuid>" or "<uuid>.<node>"): the UUID part's
// IdHash decides.
size_t ShardOfId(std::string_view id, size_t count);
// A fresh UUID that ShardOfId places on `shard`.
std::string NewUuidOnShard(size_t shard, size_t count);

// Hashes a session or match id from its first and last random hex digits: every message a
// match sends looks one up, and hashing the whole text cost more than the rest of the lookup.
// The ids are ours and random, so picked collisions cannot be planted; other keys fall back.
struct IdHash {
    size_t operator()(std::string_view id) const;
};

} // namespace server
