#pragma once
// Jointed human figures built from primitives: a joint tree (Hips, Spine, Chest, Neck, Head,
// UpperArm/Forearm/Hand, Thigh/Shin/Foot, .L and .R) whose joints carry capsules, spheres and
// boxes in a uniform, with an Animator driving the joints from data/animations.json.
//
// There is no skinned body, so the skin is one shared material on every bare part; the body
// renderer (the jersey) carries it in its second slot, where tinting code expects the skin,
// and CharacterFigure lists every renderer that shares it.
//
//   auto& figure = BuildFigure(scene, parent, FigureDef{.jerseyColor = kRed, .number = 23});
//   figure.GetComponent<engine::Animator>()->SetTrigger("Shoot");
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AnimationLibrary;
class Animator;
class Material;
class MeshRenderer;
} // namespace engine

namespace game {

enum class FigureStyle : int {
    Player = 0,      // jersey and shorts
    Cheerleader = 1, // crop top, pleated skirt, pompoms, ponytail
};

struct FigureDef {
    std::string name = "Character";
    FigureStyle style = FigureStyle::Player;
    float height = 1.95f; // metres, feet to crown
    glm::vec4 skinColor{0.80f, 0.58f, 0.43f, 1.0f};
    glm::vec4 hairColor{0.10f, 0.07f, 0.05f, 1.0f};
    glm::vec4 jerseyColor{0.85f, 0.16f, 0.14f, 1.0f};
    glm::vec4 shortsColor{0.85f, 0.16f, 0.14f, 1.0f};
    glm::vec4 trimColor{0.97f, 0.97f, 0.97f, 1.0f}; // piping, number, socks
    glm::vec4 shoeColor{0.12f, 0.12f, 0.14f, 1.0f};
    int number = -1; // shown on the jersey's front and back; -1: none
    bool holdBall = true; // a ball in the right hand (joint "HeldBall" under Hand.R)
    std::string controller = "Player";      // controller name in the animation library
};

// On the figure's root: where the parts that game code changes live. Pointers stay valid for
// the figure's lifetime (all are children of the root).
class CharacterFigure : public engine::Component {
public:
    engine::MeshRenderer* body = nullptr;             // the jersey; slot 1 is the skin material
    std::vector<engine::MeshRenderer*> skinRenderers; // every part drawn with the skin (body included)
    std::shared_ptr<engine::Material> skin;           // the shared skin material as built
    engine::GameObject* heldBall = nullptr;  // joint "HeldBall" under the right hand, holding the two below
    engine::GameObject* ball = nullptr;      // the ordinary ball in the right hand, if any
    engine::GameObject* moneyBall = nullptr; // the zone challenge's ball, hidden at first
    engine::GameObject* rightHand = nullptr;
    engine::Animator* animator = nullptr;
    float height = 1.95f;

    // Puts material into every skin slot of the figure (the tint of a tired player).
    void SetSkinMaterial(const std::shared_ptr<engine::Material>& material);
    // Recolours the figure's own materials by name ("Jersey", "Shorts", "Trim", "Hair").
    void PaintMaterials(const std::map<std::string, glm::vec4, std::less<>>& colours);
};

// The clips and controllers figures play (data/animations.json, loaded with the looks
// content's templates). Empty until then; figures built before show their bind pose.
engine::AnimationLibrary& FigureAnimations();

// The joints every figure has, in build order.
const std::vector<std::string>& FigureJointNames();

// Builds the figure under parent (feet at parent's origin, facing +Z) and returns its root,
// which carries CharacterFigure and the Animator (controller from the loaded animation
// library, see LoadAnimationLibrary; the bind pose when none is loaded).
engine::GameObject& BuildFigure(engine::Scene& scene, engine::GameObject& parent, const FigureDef& def);

} // namespace game
