#pragma once
// Object templates described in data/prefabs.json: trees of named parts, each with an
// optional procedural mesh and colour, a camera or a light. The court, the hoop and the
// scenery are authored this way; behaviour components are added by the game's builders.
#include "engine/core/Runtime.h"
#include "engine/storage/JsonAsset.h"

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace game {

enum class PartMesh : int { None = 0, Box = 1, Sphere = 2, Cylinder = 3, Capsule = 4, Torus = 5, Plane = 6 };

struct PartDef {
    std::string name = "Part";
    PartMesh mesh = PartMesh::None;
    glm::vec3 size{1.0f};  // box size; plane width/depth in x/z
    float radius = 0.5f;   // sphere, cylinder, capsule; torus major radius
    float height = 1.0f;   // cylinder, capsule
    float thickness = 0.1f; // torus minor radius
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec4 color{1.0f};
    float smoothness = 0.3f;
    bool castShadows = true; // large floors only receive shadows
    std::string tag;
    int layer = 0;
    bool camera = false;
    float fieldOfView = 60.0f;
    glm::vec4 background{0.55f, 0.75f, 0.95f, 1.0f};
    bool light = false;
    float intensity = 1.0f;
    std::vector<PartDef> children;
};

struct PrefabsAsset {
    std::map<std::string, PartDef> prefabs;
};

void Read(const engine::JsonNode& node, PartDef& part);
void Read(const engine::JsonNode& node, PrefabsAsset& asset);

// Builds part (and its children) under parent; returns the part's object.
engine::GameObject& BuildPart(engine::Scene& scene, const PartDef& part, engine::GameObject& parent);
void RegisterPrefabs(engine::Runtime& runtime, const PrefabsAsset& asset);

} // namespace game
