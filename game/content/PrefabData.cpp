/*
 * Turns prefab descriptions from JSON into objects in a scene. The Read overloads fill a tree of
 * parts, and RegisterPrefabs stores a template for each named tree. When a template runs on a root
 * object, BuildPart walks the tree depth first, creating an object per part and then its children
 * below it.
 */
#include "game/content/PrefabData.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"

namespace game {
namespace {

// A null result means the part draws nothing, and BuildPart then adds no material or renderer.
// Fields that the chosen shape doesn't use are ignored: a box takes size but not radius.
std::shared_ptr<engine::Mesh> MakeMesh(const PartDef& p) {
    switch (p.mesh) {
    case PartMesh::None: return nullptr;
    case PartMesh::Box: return engine::MeshFactory::Box(p.size);
    case PartMesh::Sphere: return engine::MeshFactory::Sphere(p.radius);
    case PartMesh::Cylinder: return engine::MeshFactory::Cylinder(p.radius, p.height);
    case PartMesh::Capsule: return engine::MeshFactory::Capsule(p.radius, p.height);
    case PartMesh::Torus: return engine::MeshFactory::Torus(p.radius, p.thickness);
    case PartMesh::Plane: return engine::MeshFactory::Plane(p.size.x, p.size.z);
    }
    return nullptr;
}

} // namespace

// Apart from name, a key left out keeps the default from PartDef. A part with just a name and
// "mesh": "cylinder" gets radius 0.5 and height 1.0.
void Read(const engine::JsonNode& node, PartDef& part) {
    engine::Field(node, "name", part.name);
    if (node.Has("mesh"))
        engine::ReadEnumName(node.Member("mesh"), part.mesh,
                             {{"none", PartMesh::None}, {"box", PartMesh::Box}, {"sphere", PartMesh::Sphere},
                              {"cylinder", PartMesh::Cylinder}, {"capsule", PartMesh::Capsule},
                              {"torus", PartMesh::Torus}, {"plane", PartMesh::Plane}});
    engine::OptionalField(node, "size", part.size);
    engine::OptionalField(node, "radius", part.radius);
    engine::OptionalField(node, "height", part.height);
    engine::OptionalField(node, "thickness", part.thickness);
    engine::OptionalField(node, "position", part.position);
    engine::OptionalField(node, "euler", part.euler);
    engine::OptionalField(node, "scale", part.scale);
    // The Has check makes the colour optional, so a part without one stays white.
    if (node.Has("color")) engine::ColorField(node, "color", part.color);
    engine::OptionalField(node, "smoothness", part.smoothness);
    engine::OptionalField(node, "castShadows", part.castShadows);
    engine::OptionalField(node, "tag", part.tag);
    engine::OptionalField(node, "layer", part.layer);
    engine::OptionalField(node, "camera", part.camera);
    engine::OptionalField(node, "fieldOfView", part.fieldOfView);
    if (node.Has("background")) engine::ColorField(node, "background", part.background);
    engine::OptionalField(node, "light", part.light);
    engine::OptionalField(node, "intensity", part.intensity);
    engine::OptionalField(node, "children", part.children);
}

void Read(const engine::JsonNode& node, PrefabsAsset& asset) { engine::Field(node, "prefabs", asset.prefabs); }

// Position, angles and scale are local to parent, so moving a parent carries its whole subtree.
engine::GameObject& BuildPart(engine::Scene& scene, const PartDef& part, engine::GameObject& parent) {
    engine::GameObject& object = scene.CreateGameObject(part.name, &parent);
    auto& t = object.GetTransform();
    t.SetLocalPosition(part.position);
    t.SetLocalEulerAngles(part.euler);
    t.SetLocalScale(part.scale);
    if (!part.tag.empty()) object.SetTag(part.tag);
    if (part.layer != 0) object.SetLayer(part.layer);
    if (auto mesh = MakeMesh(part)) {
        // The material is created per part, so recolouring one object later leaves the others
        // alone.
        auto material = std::make_shared<engine::Material>(part.name);
        material->SetColor(part.color);
        material->SetFloat("_Glossiness", part.smoothness);
        auto* renderer = object.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
        renderer->SetCastShadows(part.castShadows);
    }
    if (part.camera) {
        auto* camera = object.AddComponent<engine::Camera>();
        camera->SetFieldOfView(part.fieldOfView);
        camera->SetBackgroundColor(part.background);
        // Runs after the tag from the data is set, so a camera part ends up as "MainCamera"
        // whatever its own tag says.
        object.SetTag("MainCamera");
    }
    if (part.light) {
        auto* light = object.AddComponent<engine::Light>();
        // The same colour field tints the mesh, if the part has one, and the light.
        light->SetColor(part.color);
        light->SetIntensity(part.intensity);
    }
    for (const PartDef& child : part.children) BuildPart(scene, child, object);
    return object;
}

// The template keeps its own copy of the part, so asset may go away after this call, but runtime
// is held by reference and must outlive the templates. The top part serves as a container: its
// children are built under root, while its own mesh, transform, camera and light are not applied.
void RegisterPrefabs(engine::Runtime& runtime, const PrefabsAsset& asset) {
    for (const auto& [name, part] : asset.prefabs) {
        // An init-capture: clang before 16 cannot capture a structured binding.
        runtime.GetTemplates().Register({name, [&runtime, part = part](engine::GameObject& root) {
                                             for (const PartDef& child : part.children)
                                                 BuildPart(runtime.GetScene(), child, root);
                                         }});
    }
}

} // namespace game
