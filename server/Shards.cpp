#include "server/Shards.h"

#include "server/Crypto.h"

#include <cstdint>

namespace server {

size_t ShardOfId(std::string_view id, size_t count) {
    if (count <= 1)
        return 0;
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (char c : id.substr(0, 36)) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return size_t(hash % count);
}

std::string NewUuidOnShard(size_t shard, size_t count) {
    // About `count` tries on average: the ids stay plain random UUIDs.
    for (;;) {
        std::string id = NewUuid();
        if (ShardOfId(id, count) == shard)
            return id;
    }
}

} // namespace server
