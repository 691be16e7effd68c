#pragma once
// The flush of a tired player: from the redness threshold on, the skin colour blends
// towards pure red with the exhaustion time. The skin is a private copy of the character's
// skin material (slot 1 of its body mesh), so other figures keep their colour.
#include "engine/core/Behaviour.h"

#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine

namespace game {

class CharacterFigure;
class Player;
class PlayerExhaustStats;

class PlayerRednessController : public engine::Behaviour {
public:
    static const std::string BaseColor; // "_BaseColor"
    static constexpr std::size_t SKIN_SLOT = 1;

    // Takes the character mesh and copies its skin material; run when the component starts.
    void InitMesh();
    void MakePlayerRedIfThresholdPassed();
    void SetMaterialRedness();
    void StopBeingRedAfterRest();
    void ResetSkin();
    PlayerExhaustStats* GetExhaustStats() const;

    bool IsStartBeingRed() const { return _isStartBeingRed; }
    glm::vec4 StartSkinTone() const { return _startSkinTone; }
    // The tinted copy (null before InitMesh found a mesh).
    const std::shared_ptr<engine::Material>& SkinMaterial() const { return _copySkinMat; }

    void Awake() override;
    void Start() override;

private:
    void ApplyCopy();

    Player* _player = nullptr;
    bool _isStartBeingRed = false;
    glm::vec4 _startSkinTone{1.0f};
    std::shared_ptr<engine::Material> _copySkinMat;
    engine::MeshRenderer* _currentCharacterMesh = nullptr;
};

} // namespace game
