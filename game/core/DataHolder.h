#pragma once
// Placement records edited inside data assets: which template to spawn and where.
#include "engine/storage/JsonAsset.h"

#include <glm/vec3.hpp>
#include <string>

namespace game {

struct DataHolder {
    std::string prefab; // object template name; empty spawns nothing
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f}; // degrees
    glm::vec3 scale{1.0f};

    void ResetData() {
        prefab.clear();
        position = euler = scale = glm::vec3(0.0f);
    }
};

struct PlayerDataHolder : DataHolder {};

void Read(const engine::JsonNode& node, DataHolder& holder);
void Read(const engine::JsonNode& node, PlayerDataHolder& holder);

} // namespace game
