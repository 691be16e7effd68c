/*
 * Reads placement records in which every key is optional.
 */
#include "game/core/DataHolder.h"

namespace game {

void Read(const engine::JsonNode& node, DataHolder& holder) {
    engine::OptionalField(node, "prefab", holder.prefab);
    engine::OptionalField(node, "position", holder.position);
    engine::OptionalField(node, "euler", holder.euler);
    engine::OptionalField(node, "scale", holder.scale);
}

// The cast selects the base overload; a plain call would recurse into itself without end.
void Read(const engine::JsonNode& node, PlayerDataHolder& holder) { Read(node, static_cast<DataHolder&>(holder)); }

} // namespace game
