/*
 * Assembles a character from primitive meshes: a tree of named joints with the visible parts hung
 * under them. BuildFigure makes the materials first, then works from the hips outwards, and
 * records in CharacterFigure the objects needed after the build. The torso is several primitives
 * merged into one mesh with two material slots, and its coarser detail levels are merged the same
 * way. All offsets are those of the 1.95 m layout, and the root's scale turns them into the wanted
 * height.
 */
#include "game/players/FigureBuilder.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cstdint>

namespace game {
namespace {

// Joint layout of a 1.95 m figure; other heights scale the whole root, so the clips'
// position keys (the hips' height) hold for every figure.
constexpr float CANONICAL_HEIGHT = 1.95f;
// Fits the leg offsets below: 1.03 - 0.06 - 0.46 - 0.45 leaves the ankle joint 0.06 above the
// ground, which the shoe and sole fill. Changing one of these lengths alone lifts the feet or
// sinks them.
constexpr float HIPS_Y = 1.03f;
// In layout units like everything under the root, so the ball scales with its figure: at a root
// scale of 0.9 its radius is 0.108.
constexpr float BALL_RADIUS = 0.12f;

// What the building steps share. The figure and the materials must be set before the first Part
// call, since Part compares against the skin material and appends to the figure's list. One
// material serves all parts of its role, so a change of its colour shows on all of them.
struct Builder {
    engine::Scene& scene;
    const FigureDef& def;
    CharacterFigure* figure = nullptr;
    std::shared_ptr<engine::Material> skin, hair, jersey, shorts, trim, shoe, sole, dark, white, lips;

    std::shared_ptr<engine::Material> Make(const char* name, const glm::vec4& colour, float smoothness) {
        // Made anew for each figure, so recolouring one figure leaves the others alone. The name
        // is the key by which PaintMaterials finds it.
        auto m = std::make_shared<engine::Material>(name);
        m->SetColor(colour);
        m->SetFloat("_Smoothness", smoothness);
        return m;
    }

    engine::GameObject& Joint(const char* name, engine::GameObject& parent, glm::vec3 position) {
        auto& joint = scene.CreateGameObject(name, &parent);
        joint.GetTransform().SetLocalPosition(position);
        return joint;
    }

    // A visible part under a joint (joints themselves carry no renderer, so hiding a part
    // never hides the joints below it).
    engine::MeshRenderer* Part(engine::GameObject& joint, const char* name, std::shared_ptr<engine::Mesh> mesh,
                               const std::shared_ptr<engine::Material>& material, glm::vec3 position,
                               glm::vec3 scale = glm::vec3(1.0f), glm::vec3 euler = glm::vec3(0.0f)) {
        auto& part = scene.CreateGameObject(name, &joint);
        auto& t = part.GetTransform();
        // Most primitives are made with radius 0.5, and the capsules and cylinders with height 2,
        // so a scale reads as a diameter across, but as half the height along Y for those two.
        t.SetLocalPosition(position);
        t.SetLocalEulerAngles(euler);
        t.SetLocalScale(scale);
        auto* renderer = part.AddComponent<engine::MeshRenderer>(std::move(mesh), material);
        // Compared by pointer, not by colour: a part is listed only if it was given this very
        // material for its first slot.
        if (material == skin) figure->skinRenderers.push_back(renderer);
        return renderer;
    }

    // A limb segment hanging from its joint along -Y: a capsule of the given length and radius.
    engine::MeshRenderer* Segment(engine::GameObject& joint, const char* name, float length, float radius,
                                  const std::shared_ptr<engine::Material>& material, float from = 0.0f) {
        // A capsule cannot be shorter than its two round ends together, so a short, thick segment
        // grows to twice its radius.
        const float height = std::max(length, 2.0f * radius);
        return Part(joint, name, engine::MeshFactory::Capsule(radius, height, 16, 6), material,
                    {0.0f, -from - length * 0.5f, 0.0f});
    }
};

using MeshGroups = std::vector<std::vector<std::pair<std::shared_ptr<engine::Mesh>, glm::mat4>>>;

// A part's detail level (0: the part itself, past its last: its coarsest) and that level's error.
std::pair<const engine::Mesh*, float> PartLevel(const engine::Mesh& mesh, std::size_t level) {
    const auto& levels = mesh.DetailLevels();
    // The mesh itself is level 0 and is not in its own list, so level 1 is entry 0. With two
    // coarser levels, asking for level 3 gives entry 1, the coarsest. The returned pointer is not
    // owning: the part must outlive its use.
    if (level == 0 || levels.empty()) return {&mesh, 0.0f};
    const auto& pick = levels[std::min(level, levels.size()) - 1];
    return {pick.mesh.get(), pick.error};
}

// One detail level of a merge: every part at that level; the error is the worst part's.
std::pair<std::shared_ptr<engine::Mesh>, float> MergeLevel(const char* name, const MeshGroups& groups, std::size_t level) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    float error = 0.0f;
    for (const auto& group : groups) {
        std::vector<std::uint32_t>& indices = subMeshes.emplace_back();
        for (const auto& [part, matrix] : group) {
            const auto [mesh, partError] = PartLevel(*part, level);
            // The columns' lengths are the matrix's scales along the three axes. The error is
            // measured in the part's own units, so it is multiplied by the largest of them: for
            // scales of 0.44, 0.175 and 0.255, by 0.44.
            const float stretch = std::max({glm::length(glm::vec3(matrix[0])), glm::length(glm::vec3(matrix[1])),
                                            glm::length(glm::vec3(matrix[2]))});
            error = std::max(error, partError * stretch);
            // Taken before this part's vertices are added: its indices count from 0 and must be
            // shifted past the vertices of all earlier parts, across groups too, as the sub-meshes
            // share one vertex list.
            const auto base = static_cast<std::uint32_t>(positions.size());
            // Under uneven scale a normal turned by the plain matrix would no longer stand upright
            // on its surface; the inverse transpose keeps it so, and the normalize below restores
            // its length. A scale of 0 on an axis would have no inverse.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
            for (std::size_t i = 0; i < mesh->VertexCount(); ++i) {
                positions.push_back(glm::vec3(matrix * glm::vec4(mesh->Positions()[i], 1.0f)));
                normals.push_back(glm::normalize(normalMatrix * mesh->Normals()[i]));
                // Keeps the three vertex lists equally long when a part has fewer texture
                // coordinates than vertices.
                uvs.push_back(i < mesh->Uvs().size() ? mesh->Uvs()[i] : glm::vec2(0.0f));
            }
            for (std::uint32_t index : mesh->Indices()) indices.push_back(base + index);
        }
    }
    auto merged = std::make_shared<engine::Mesh>(name);
    merged->SetPositions(positions);
    merged->SetNormals(normals);
    merged->SetUvs(uvs);
    merged->SetSubMeshes(subMeshes);
    merged->RecalculateBounds();
    return {merged, error};
}

// Vertices of several primitives in one mesh, one sub-mesh per group: the body carries the
// jersey in slot 0 and the bare shoulders and neck in slot 1, where tint code finds the skin.
// Its detail levels merge the parts' own, so the body thins out with the limbs beside it.
std::shared_ptr<engine::Mesh> Merge(const char* name, const MeshGroups& groups) {
    // The part with the most levels decides how many the merge gets. A part with one coarser level
    // beside a part with three repeats its coarsest in the last two.
    std::size_t levels = 0;
    for (const auto& group : groups)
        for (const auto& part : group) levels = std::max(levels, part.first->DetailLevels().size());
    auto merged = MergeLevel(name, groups, 0).first;
    // Runs up to and including the count, because level 0 is the full mesh made above. Levels are
    // added from fine to coarse.
    for (std::size_t level = 1; level <= levels; ++level) {
        auto [coarser, error] = MergeLevel(name, groups, level);
        merged->AddDetailLevel(std::move(coarser), error);
    }
    return merged;
}

glm::mat4 Placed(glm::vec3 position, glm::vec3 scale) {
    // The scale is applied to the vertices first and the move second, so the position is not
    // scaled.
    return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

// Block digits, 5 x 7 cells each, for the jersey number.
constexpr std::array<std::array<const char*, 7>, 10> DIGITS = {{
    {"#####", "##.##", "##.##", "##.##", "##.##", "##.##", "#####"},
    {"..##.", ".###.", "..##.", "..##.", "..##.", "..##.", ".####"},
    {"#####", "...##", "...##", "#####", "##...", "##...", "#####"},
    {"#####", "...##", "...##", ".####", "...##", "...##", "#####"},
    {"##.##", "##.##", "##.##", "#####", "...##", "...##", "...##"},
    {"#####", "##...", "##...", "#####", "...##", "...##", "#####"},
    {"#####", "##...", "##...", "#####", "##.##", "##.##", "#####"},
    {"#####", "...##", "...##", "..##.", "..##.", ".##..", ".##.."},
    {"#####", "##.##", "##.##", "#####", "##.##", "##.##", "#####"},
    {"#####", "##.##", "##.##", "#####", "...##", "...##", "#####"},
}};

// The number in the trim colour with a thin outline in the shorts colour, on a clear ground.
std::shared_ptr<engine::Texture> NumberTexture(int number, const glm::vec4& fill, const glm::vec4& outline) {
    // The clamp leaves one or two digits and no minus sign, so each character is a valid index
    // into the digit table.
    const std::string text = std::to_string(std::clamp(number, 0, 99));
    constexpr int CELL = 6, PAD = 3;
    // Each digit takes six cells, five drawn and one gap, and the last gap is taken off again. "7"
    // gives 36 - 6 + 6 = 36 pixels and "23" gives 72, both 48 high. The padding of 3 leaves room
    // for the outline, which reaches 2 pixels out.
    const int width = static_cast<int>(text.size()) * 6 * CELL - CELL + 2 * PAD;
    const int height = 7 * CELL + 2 * PAD;
    auto texture = std::make_shared<engine::Texture>(width, height);
    auto inside = [&](int x, int y) {
        x -= PAD;
        y -= PAD;
        // Negative values must go before the divisions: those round towards zero, so x = -1 would
        // land in the first digit's first cell.
        if (x < 0 || y < 0 || y >= 7 * CELL) return false;
        // Without the padding, x = 40 is in digit 1, cell 0, while x = 33 is in digit 0, cell 5:
        // the gap, which the next test turns down.
        const int glyph = x / (6 * CELL), gx = (x % (6 * CELL)) / CELL;
        if (glyph >= static_cast<int>(text.size()) || gx >= 5) return false;
        return DIGITS[static_cast<std::size_t>(text[static_cast<std::size_t>(glyph)] - '0')]
                     [static_cast<std::size_t>(y / CELL)][gx] == '#';
    };
    auto bytes = [](const glm::vec4& c) {
        // The added half rounds to the nearest step instead of down, and the clamp keeps colours
        // outside 0 to 1 from wrapping round in a byte.
        return glm::u8vec4(glm::clamp(c * 255.0f + 0.5f, glm::vec4(0.0f), glm::vec4(255.0f)));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A pixel belongs to the edge if any pixel of the 5 x 5 square around it lies in a
            // digit. The search stops at the first hit.
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx) edge = inside(x + dx, y + dy);
            // The fill goes first because digit pixels pass the edge test as well. The rest stays
            // at alpha 0, which the material's cutout removes.
            const glm::u8vec4 c = inside(x, y) ? bytes(fill) : edge ? bytes(outline) : glm::u8vec4(0);
            texture->SetPixel(x, height - 1 - y, c); // the quad maps v = 0 to its bottom edge
        }
    texture->MarkDirty();
    return texture;
}

void BuildHead(Builder& b, engine::GameObject& head, bool cheerleader) {
    using engine::MeshFactory;
    // The face width also drives the jaw, the ears and the close-cropped hair, so they stay in
    // place when it changes: at 0.21 the ears sit 0.105 out, right at the side of the face.
    const float w = cheerleader ? 0.19f : 0.21f;
    b.Part(head, "Face", MeshFactory::Sphere(0.5f, 24, 16), b.skin, {0.0f, 0.125f, 0.0f}, {w, 0.26f, 0.23f});
    b.Part(head, "Jaw", MeshFactory::Sphere(0.5f, 16, 10), b.skin, {0.0f, 0.045f, 0.025f},
           {w * 0.8f, 0.12f, 0.15f});
    b.Part(head, "Nose", MeshFactory::Sphere(0.5f, 10, 8), b.skin, {0.0f, 0.105f, 0.11f}, {0.035f, 0.05f, 0.04f});
    for (float side : {-1.0f, 1.0f}) {
        b.Part(head, side < 0 ? "Ear.R" : "Ear.L", MeshFactory::Sphere(0.5f, 10, 8), b.skin,
               {side * w * 0.5f, 0.115f, -0.005f}, {0.03f, 0.06f, 0.045f});
        b.Part(head, side < 0 ? "Eye.R" : "Eye.L", MeshFactory::Sphere(0.5f, 10, 8), b.white,
               {side * 0.042f, 0.135f, 0.095f}, {0.034f, 0.022f, 0.02f});
        // Set further forward than the white: it reaches 0.104 + 0.005 = 0.109 against the white's
        // 0.095 + 0.01 = 0.105, so it shows in front instead of being buried.
        b.Part(head, side < 0 ? "Pupil.R" : "Pupil.L", MeshFactory::Sphere(0.5f, 8, 6), b.dark,
               {side * 0.042f, 0.135f, 0.104f}, {0.017f, 0.017f, 0.01f});
        b.Part(head, side < 0 ? "Brow.R" : "Brow.L", MeshFactory::Box(), b.hair, {side * 0.043f, 0.162f, 0.1f},
               {0.04f, 0.009f, 0.012f}, {0.0f, 0.0f, side * -6.0f});
    }
    b.Part(head, "Mouth", MeshFactory::Box(), b.lips, {0.0f, 0.06f, 0.097f}, {0.045f, 0.008f, 0.01f});
    if (cheerleader) {
        // Long hair pulled back into a ponytail, a fringe over the forehead.
        b.Part(head, "Hair", MeshFactory::Sphere(0.5f, 24, 14), b.hair, {0.0f, 0.16f, -0.012f}, {0.2f, 0.2f, 0.225f});
        b.Part(head, "Fringe", MeshFactory::Sphere(0.5f, 16, 10), b.hair, {0.0f, 0.215f, 0.055f}, {0.17f, 0.07f, 0.1f});
        b.Part(head, "HairBand", MeshFactory::Torus(0.5f, 0.12f, 20, 8), b.jersey, {0.0f, 0.17f, -0.12f},
               {0.06f, 0.06f, 0.06f}, {90.0f, 0.0f, 0.0f});
        // An object of its own between head and hair, so that the tail can be turned about the
        // point where it is tied without moving the rest of the hair.
        auto& tail = b.scene.CreateGameObject("Ponytail", &head);
        tail.GetTransform().SetLocalPosition({0.0f, 0.17f, -0.13f});
        tail.GetTransform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
        b.Part(tail, "Tail", MeshFactory::Capsule(0.5f, 2.0f, 12, 6), b.hair, {0.0f, -0.12f, -0.02f},
               {0.075f, 0.11f, 0.06f});
    } else {
        // Close-cropped hair: a cap over the crown and the back of the head.
        b.Part(head, "Hair", MeshFactory::Sphere(0.5f, 24, 14), b.hair, {0.0f, 0.145f, -0.014f},
               {w + 0.012f, 0.23f, 0.222f});
    }
}

} // namespace

void CharacterFigure::SetSkinMaterial(const std::shared_ptr<engine::Material>& material) {
    for (engine::MeshRenderer* renderer : skinRenderers)
        renderer->SetSharedMaterial(renderer == body ? 1 : 0, material);
}

// Changes the materials in place, so one match recolours every part that shares the material.
// Empty slots and materials whose name is not in the map are left as they are.
void CharacterFigure::PaintMaterials(const std::map<std::string, glm::vec4, std::less<>>& colours) {
    for (engine::MeshRenderer* renderer : GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& material : renderer->SharedMaterials())
            if (auto it = material ? colours.find(material->Name()) : colours.end(); it != colours.end())
                material->SetColor(it->second);
}

engine::AnimationLibrary& FigureAnimations() {
    // Made on the first call and shared by all figures. BuildFigure looks its controller up once,
    // so the controllers must be in the library before a figure is built.
    static engine::AnimationLibrary library;
    return library;
}

const std::vector<std::string>& FigureJointNames() {
    // These must match the names given to the joints in BuildFigure, letter for letter. Each
    // parent stands before its children; the held ball is not in the list.
    static const std::vector<std::string> names = {
        "Hips",       "Spine",      "Chest",   "Neck",    "Head",    "UpperArm.L", "Forearm.L", "Hand.L",
        "UpperArm.R", "Forearm.R",  "Hand.R",  "Thigh.L", "Shin.L",  "Foot.L",     "Thigh.R",   "Shin.R",
        "Foot.R"};
    return names;
}

engine::GameObject& BuildFigure(engine::Scene& scene, engine::GameObject& parent, const FigureDef& def) {
    using engine::MeshFactory;
    const bool cheer = def.style == FigureStyle::Cheerleader;
    engine::GameObject& root = scene.CreateGameObject(def.name, &parent);
    // A height of 1.56 gives a scale of 0.8, which puts the hips at 0.824 instead of 1.03.
    root.GetTransform().SetLocalScale(glm::vec3(def.height / CANONICAL_HEIGHT));

    Builder b{scene, def};
    // Comes before any part, since each skin part adds itself to this component's list.
    b.figure = root.AddComponent<CharacterFigure>();
    b.figure->height = def.height;
    b.skin = b.Make("Skin", def.skinColor, 0.35f);
    b.hair = b.Make("Hair", def.hairColor, 0.25f);
    b.jersey = b.Make("Jersey", def.jerseyColor, 0.2f);
    b.shorts = b.Make("Shorts", def.shortsColor, 0.25f);
    b.trim = b.Make("Trim", def.trimColor, 0.2f);
    b.shoe = b.Make("Shoe", def.shoeColor, 0.5f);
    b.sole = b.Make("Sole", {0.95f, 0.95f, 0.93f, 1.0f}, 0.2f);
    b.dark = b.Make("Pupil", {0.06f, 0.05f, 0.05f, 1.0f}, 0.8f);
    b.white = b.Make("EyeWhite", {0.96f, 0.96f, 0.94f, 1.0f}, 0.6f);
    // The last argument is the share of the lip colour: 0.35 keeps the lips mostly skin-toned, and
    // 0.7 gives the cheerleader a clearly painted mouth.
    b.lips = b.Make("Lips", glm::mix(def.skinColor, glm::vec4(0.55f, 0.18f, 0.2f, 1.0f), cheer ? 0.7f : 0.35f), 0.4f);
    b.figure->skin = b.skin;

    // Hips and legs. Shorts are a hip piece and two leg tubes, wider than the thighs.
    auto& hips = b.Joint("Hips", root, {0.0f, HIPS_Y, 0.0f});
    if (cheer) {
        // Skirt and hem hang from the hips, not from the thighs, so the legs swing without them.
        // The skirt reaches from 0.015 down to -0.155, and the hem lies around its lower edge at
        // -0.15.
        b.Part(hips, "Skirt", MeshFactory::Cylinder(0.5f, 2.0f, 28), b.shorts, {0.0f, -0.07f, 0.0f},
               {0.4f, 0.085f, 0.3f});
        b.Part(hips, "SkirtHem", MeshFactory::Cylinder(0.5f, 2.0f, 28), b.trim, {0.0f, -0.15f, 0.0f},
               {0.42f, 0.012f, 0.315f});
    } else {
        b.Part(hips, "Pelvis", MeshFactory::Capsule(0.5f, 2.0f, 20, 6), b.shorts, {0.0f, -0.02f, 0.0f},
               {0.39f, 0.12f, 0.25f});
        b.Part(hips, "Waistband", MeshFactory::Cylinder(0.5f, 2.0f, 24), b.trim, {0.0f, 0.07f, 0.0f},
               {0.36f, 0.015f, 0.235f});
    }
    for (float side : {1.0f, -1.0f}) {
        const bool left = side < 0; // the engine is left-handed: +X is the figure's right
        auto& thigh = b.Joint(left ? "Thigh.L" : "Thigh.R", hips, {side * 0.105f, -0.06f, 0.0f});
        if (cheer) {
            b.Segment(thigh, "ThighMesh", 0.42f, 0.077f, b.skin, 0.0f);
        } else {
            // The negative start lifts the tube into the hip piece: it runs from 0.02 above the
            // joint to 0.25 below it, where the stripe closes it off.
            b.Segment(thigh, "ShortsLeg", 0.27f, 0.098f, b.shorts, -0.02f);
            b.Part(thigh, "ShortsStripe", MeshFactory::Cylinder(0.5f, 2.0f, 20), b.trim, {0.0f, -0.25f, 0.0f},
                   {0.2f, 0.012f, 0.2f});
            // Starts 0.14 down, still inside the shorts, and ends at -0.44, a little short of the
            // knee joint.
            b.Segment(thigh, "ThighMesh", 0.3f, 0.08f, b.skin, 0.14f);
        }
        auto& shin = b.Joint(left ? "Shin.L" : "Shin.R", thigh, {0.0f, -0.46f, 0.0f});
        // Centred almost on the joint, the ball fills the gap between thigh and shin and keeps the
        // knee closed when it bends.
        b.Part(shin, "Knee", MeshFactory::Sphere(0.5f, 12, 8), b.skin, {0.0f, 0.0f, 0.005f}, glm::vec3(cheer ? 0.115f : 0.14f));
        b.Segment(shin, "ShinMesh", 0.42f, cheer ? 0.055f : 0.066f, b.skin, 0.0f);
        b.Part(shin, "Sock", MeshFactory::Cylinder(0.5f, 2.0f, 16), b.trim, {0.0f, -0.36f, 0.0f},
               {cheer ? 0.112f : 0.126f, 0.07f, cheer ? 0.112f : 0.126f});
        auto& foot = b.Joint(left ? "Foot.L" : "Foot.R", shin, {0.0f, -0.45f, 0.0f});
        b.Part(foot, "Shoe", MeshFactory::Sphere(0.5f, 20, 12), b.shoe, {0.0f, -0.02f, 0.05f},
               {0.12f, 0.1f, 0.29f});
        b.Part(foot, "ShoeCollar", MeshFactory::Cylinder(0.5f, 2.0f, 16), b.shoe, {0.0f, 0.01f, 0.0f},
               {0.13f, 0.03f, 0.13f});
        b.Part(foot, "Sole", MeshFactory::Capsule(0.5f, 2.0f, 16, 4), b.sole, {0.0f, -0.052f, 0.05f},
               {0.118f, 0.014f, 0.285f});
    }

    // Torso. The body mesh: jersey (slot 0) and bare shoulders and neck base (slot 1).
    auto& spine = b.Joint("Spine", hips, {0.0f, 0.12f, 0.0f});
    if (cheer) {
        b.Part(spine, "Midriff", MeshFactory::Capsule(0.5f, 2.0f, 20, 6), b.skin, {0.0f, 0.05f, 0.0f},
               {0.3f, 0.13f, 0.2f});
    } else {
        b.Part(spine, "Waist", MeshFactory::Capsule(0.5f, 2.0f, 20, 6), b.jersey, {0.0f, 0.06f, 0.0f},
               {0.39f, 0.14f, 0.235f});
    }
    auto& chest = b.Joint("Chest", spine, {0.0f, 0.2f, 0.0f});
    // Used twice, for the bare shoulder caps in the body mesh and for the arm joints further down;
    // both also sit at a height of 0.19. They must move together, or the arms come away from the
    // shoulders.
    const float shoulder = cheer ? 0.19f : 0.235f;
    {
        const float torsoWidth = cheer ? 0.35f : 0.44f;
        auto capsule = MeshFactory::Capsule(0.5f, 2.0f, 28, 8);
        auto sphere = MeshFactory::Sphere(0.5f, 16, 10);
        std::vector<std::pair<std::shared_ptr<engine::Mesh>, glm::mat4>> cloth = {
            {capsule, Placed({0.0f, cheer ? 0.1f : 0.06f, 0.0f},
                             {torsoWidth, cheer ? 0.12f : 0.175f, cheer ? 0.2f : 0.255f})}};
        std::vector<std::pair<std::shared_ptr<engine::Mesh>, glm::mat4>> bare = {
            {sphere, Placed({shoulder - 0.01f, 0.19f, 0.0f}, glm::vec3(0.128f))},
            {sphere, Placed({0.01f - shoulder, 0.19f, 0.0f}, glm::vec3(0.128f))},
            {sphere, Placed({0.0f, 0.215f, 0.0f}, {0.2f, 0.07f, 0.16f})}};
        // The order of the groups fixes the slots: cloth comes first and takes the jersey given
        // here, and bare comes second and gets the skin on the next line.
        auto* body = b.Part(chest, "Body", Merge("Body", {cloth, bare}), b.jersey, {0.0f, 0.0f, 0.0f});
        body->SetSharedMaterial(1, b.skin);
        b.figure->body = body;
        // Collar and arm holes in the trim colour.
        b.Part(chest, "Collar", MeshFactory::Torus(0.5f, 0.1f, 24, 6), b.trim, {0.0f, cheer ? 0.2f : 0.215f, 0.01f},
               {0.15f, 0.15f, 0.13f}, {0.0f, 0.0f, 0.0f});
        // A negative number means a plain jersey; 0 is printed.
        if (def.number >= 0 && !cheer) {
            // The colours are baked into the pixels, so repainting the trim or shorts material
            // later does not change the digits.
            auto texture = NumberTexture(def.number, def.trimColor, def.shortsColor);
            auto print = std::make_shared<engine::Material>("Number", engine::ShaderKind::Lit);
            print->SetBlend(engine::BlendMode::Cutout);
            print->SetFloat("_Cutoff", 0.5f);
            print->SetFloat("_Smoothness", 0.2f);
            print->SetTexture("_MainTex", texture);
            // Keeps the digits' proportions whatever their count: 36 / 48 = 0.75 for one digit and
            // 72 / 48 = 1.5 for two, so the back print is 0.0975 or 0.195 wide at the same height
            // of 0.16.
            const float aspect = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
            // The torso is 0.255 deep, so its surface lies at most 0.1275 from the middle; at
            // 0.131 the prints float just clear of it. The front one is turned half round to face
            // outwards.
            b.Part(chest, "NumberBack", MeshFactory::Quad(), print, {0.0f, 0.08f, -0.131f}, {0.13f * aspect, 0.16f, 1.0f});
            b.Part(chest, "NumberFront", MeshFactory::Quad(), print, {0.0f, 0.1f, 0.131f}, {0.09f * aspect, 0.11f, 1.0f},
                   {0.0f, 180.0f, 0.0f});
        }
    }

    auto& neck = b.Joint("Neck", chest, {0.0f, 0.24f, 0.0f});
    b.Part(neck, "NeckMesh", MeshFactory::Cylinder(0.5f, 2.0f, 16), b.skin, {0.0f, 0.04f, 0.0f},
           {cheer ? 0.09f : 0.115f, 0.06f, cheer ? 0.09f : 0.11f});
    auto& head = b.Joint("Head", neck, {0.0f, 0.09f, 0.0f});
    BuildHead(b, head, cheer);

    // Arms hang at the sides; hands are slightly cupped boxes with a thumb.
    for (float side : {1.0f, -1.0f}) {
        const bool left = side < 0; // the engine is left-handed: +X is the figure's right
        // The arms hang from the chest and not from the spine, so they follow each turn of the
        // upper body.
        auto& upper = b.Joint(left ? "UpperArm.L" : "UpperArm.R", chest, {side * shoulder, 0.19f, 0.0f});
        b.Segment(upper, "UpperArmMesh", 0.31f, cheer ? 0.05f : 0.066f, b.skin, 0.0f);
        auto& fore = b.Joint(left ? "Forearm.L" : "Forearm.R", upper, {0.0f, -0.32f, 0.0f});
        b.Segment(fore, "ForearmMesh", 0.27f, cheer ? 0.043f : 0.055f, b.skin, 0.0f);
        if (!cheer)
            b.Part(fore, "Wristband", MeshFactory::Cylinder(0.5f, 2.0f, 14), b.trim, {0.0f, -0.24f, 0.0f},
                   {0.12f, 0.03f, 0.12f});
        auto& hand = b.Joint(left ? "Hand.L" : "Hand.R", fore, {0.0f, -0.28f, 0.0f});
        b.Part(hand, "Palm", MeshFactory::Capsule(0.5f, 2.0f, 12, 4), b.skin, {0.0f, -0.065f, 0.005f},
               {0.05f, 0.085f, 0.1f});
        // The minus sign puts the thumb on the inner side of either hand, towards the body.
        b.Part(hand, "Thumb", MeshFactory::Capsule(0.5f, 2.0f, 8, 4), b.skin, {-side * 0.018f, -0.045f, 0.045f},
               {0.025f, 0.03f, 0.025f}, {-30.0f, 0.0f, 0.0f});
        if (cheer) {
            // Pompoms: a cluster of spheres in the uniform colours.
            auto& pompom = b.scene.CreateGameObject("Pompom", &hand);
            pompom.GetTransform().SetLocalPosition({0.0f, -0.1f, 0.0f});
            auto sphere = MeshFactory::Sphere(0.5f, 12, 8);
            const std::array<glm::vec3, 9> puffs = {{{0, 0, 0},
                                                     {0.07f, 0.02f, 0},
                                                     {-0.07f, 0.02f, 0},
                                                     {0, 0.02f, 0.07f},
                                                     {0, 0.02f, -0.07f},
                                                     {0.05f, -0.06f, 0.05f},
                                                     {-0.05f, -0.06f, -0.05f},
                                                     {0.05f, -0.06f, -0.05f},
                                                     {-0.05f, -0.06f, 0.05f}}};
            // Even entries take the trim colour and odd ones the jersey's, five to four. All nine
            // share one sphere mesh.
            for (std::size_t i = 0; i < puffs.size(); ++i)
                b.Part(pompom, "Puff", sphere, i % 2 ? b.jersey : b.trim, puffs[i], glm::vec3(0.11f));
        }
        // The held ball is attached to this object further down, so the arms must be built before
        // it.
        if (!left) b.figure->rightHand = &hand;
    }

    if (def.holdBall) {
        // "HeldBall" is the joint the clips move (the dribble takes it to the floor); under it
        // the ordinary ball and the money ball of the zone challenge, one of them shown.
        auto& held = b.scene.CreateGameObject("HeldBall", b.figure->rightHand);
        // The right hand is on the +X side, so minus points towards the body. The offset of 0.13
        // is the radius plus a gap of 0.01.
        held.GetTransform().SetLocalPosition({-(BALL_RADIUS + 0.01f), -0.09f, 0.02f}); // on the palm, inwards
        auto seams = b.Make("BallSeams", {0.08f, 0.06f, 0.05f, 1.0f}, 0.2f);
        // Each ball gets its own colour material, named after it so that the two can be repainted
        // apart, while both share the one for the seams.
        auto makeBall = [&](const char* name, const glm::vec4& colour) -> engine::GameObject& {
            auto& ball = b.scene.CreateGameObject(name, &held);
            b.Part(ball, "BallMesh", MeshFactory::Sphere(BALL_RADIUS, 24, 16), b.Make(name, colour, 0.35f), glm::vec3(0.0f));
            // The ring's radius is 0.1206 against the ball's 0.12, so about half of its thin tube
            // stands out of the surface. The same mesh is used three times, turned about X and
            // about Z, for three rings at right angles.
            auto seam = MeshFactory::Torus(BALL_RADIUS * 1.005f, 0.0045f, 32, 4);
            seam->ClearDetailLevels(); // a hair above the ball: a coarser ring would dip under it
            // The ball's own shadow already holds the seams'.
            b.Part(ball, "Seam", seam, seams, glm::vec3(0.0f))->SetCastShadows(false);
            b.Part(ball, "Seam", seam, seams, glm::vec3(0.0f), glm::vec3(1.0f), {90.0f, 0.0f, 0.0f})->SetCastShadows(false);
            b.Part(ball, "Seam", seam, seams, glm::vec3(0.0f), glm::vec3(1.0f), {0.0f, 0.0f, 90.0f})->SetCastShadows(false);
            return ball;
        };
        b.figure->ball = &makeBall("StandardBall", {0.93f, 0.42f, 0.12f, 1.0f});
        b.figure->moneyBall = &makeBall("MoneyBall", {0.98f, 0.78f, 0.15f, 1.0f});
        // Both balls exist from the start and the standard one is shown; a swap only has to switch
        // the two objects.
        b.figure->moneyBall->SetActive(false);
        b.figure->heldBall = &held;
    }

    auto* animator = root.AddComponent<engine::Animator>();
    // An unknown controller name leaves the animator without a controller, and the figure is still
    // built.
    if (FigureAnimations().HasController(def.controller)) animator->SetController(FigureAnimations().FindController(def.controller));
    b.figure->animator = animator;
    return root;
}

} // namespace game
