/*
 * Maps an id to its shard by hashing it, and finds ids for a chosen shard by drawing until the
 * hash agrees.
 */
#include "server/Shards.h"

#include "server/Crypto.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace server {

size_t ShardOfId(std::string_view id, size_t count) {
    return count <= 1 ? 0 : IdHash()(id.substr(0, 36)) % count;
}

size_t IdHash::operator()(std::string_view id) const {
    if (id.size() < 36)
        return std::hash<std::string_view>()(id);
    uint64_t head = 0;
    uint64_t tail = 0;
    std::memcpy(&head, id.data(), sizeof head);
    // Offset 28 starts the last 8 of the 36 characters.
    std::memcpy(&tail, id.data() + 28, sizeof tail);
    uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    // Folds the high bits down, where the modulo needs them.
    return size_t(h ^ (h >> 31));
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
