/*
 * Tints a copy of the skin by how far the exhaustion time lies between the redness threshold and
 * the maximum. InitMesh has to find a mesh first; then MakePlayerRedIfThresholdPassed sets the
 * flag that SetMaterialRedness depends on, and StopBeingRedAfterRest clears it. The figure keeps
 * its shared material until the first tint, when ApplyCopy swaps in the copy.
 */
#include "game/players/PlayerRednessController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/players/FigureBuilder.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Player.h"

#include <algorithm>
#include <glm/glm.hpp>

namespace game {

const std::string PlayerRednessController::BaseColor = "_BaseColor";

void PlayerRednessController::Awake() { _player = GetGameObject().GetComponentInParent<Player>(); }

void PlayerRednessController::Start() { InitMesh(); }

PlayerExhaustStats* PlayerRednessController::GetExhaustStats() const {
    if (_player && _player->PlayerStats) return &_player->PlayerStats->GetPlayerExhaustStats();
    auto* stats = GetGameObject().GetComponentInParent<PlayerStats>();
    return stats ? &stats->GetPlayerExhaustStats() : nullptr;
}

void PlayerRednessController::InitMesh() {
    _currentCharacterMesh = _player ? _player->GetCharacterMesh() : nullptr;
    if (!_currentCharacterMesh)
        if (auto* figure = GetGameObject().GetComponentInChildren<CharacterFigure>(true)) _currentCharacterMesh = figure->body;
    if (!_currentCharacterMesh) {
        engine::Log::Warning("PlayerRednessController on " + GetGameObject().Name() + ": no character mesh");
        return;
    }
    const auto skin = _currentCharacterMesh->GetSharedMaterial(SKIN_SLOT);
    // A mesh without a material in the slot gets a new one, so the copy exists whenever a mesh was
    // found.
    _copySkinMat = skin ? skin->Clone() : std::make_shared<engine::Material>("Skin");
    _startSkinTone = _copySkinMat->GetColor(BaseColor);
}

void PlayerRednessController::MakePlayerRedIfThresholdPassed() {
    const PlayerExhaustStats* e = GetExhaustStats();
    if (!e || _isStartBeingRed) return;
    if (e->CurrentExhaustionTime >= e->BeingRedStartTime()) _isStartBeingRed = true;
}

void PlayerRednessController::SetMaterialRedness() {
    const PlayerExhaustStats* e = GetExhaustStats();
    if (!e || !_isStartBeingRed || !_copySkinMat || !_currentCharacterMesh) return;
    const float start = e->BeingRedStartTime();
    const float span = e->MaxExhaustionTime - start;
    // With a maximum of 24 and the threshold at 0.6, redness starts at 14.4 and spans 9.6, so a
    // time of 19.2 gives t = 0.5. A maximum of 0 leaves no span; t is then 1 instead of a division
    // by zero.
    const float t = span > 0.0f ? std::clamp((e->CurrentExhaustionTime - start) / span, 0.0f, 1.0f) : 1.0f;
    // Keeps the start tone's alpha, so the blend changes the colour but not the opacity.
    const glm::vec4 red(1.0f, 0.0f, 0.0f, _startSkinTone.a);
    _copySkinMat->SetColor(BaseColor, glm::mix(_startSkinTone, red, t));
    ApplyCopy();
}

void PlayerRednessController::StopBeingRedAfterRest() {
    const PlayerExhaustStats* e = GetExhaustStats();
    if (!e || !_isStartBeingRed) return;
    if (e->CurrentExhaustionTime <= e->BeingRedStartTime()) _isStartBeingRed = false;
}

void PlayerRednessController::ResetSkin() {
    // The copy stays on the figure and just its colour goes back, so the next tint needs no new
    // assignment.
    if (_copySkinMat) _copySkinMat->SetColor(BaseColor, _startSkinTone);
}

// A figure of primitives has its skin on many parts, not only the body mesh: the copy goes
// to every part that wore the same skin.
void PlayerRednessController::ApplyCopy() {
    // Once the copy is worn, changing its colour is enough, and later frames skip the search for
    // the figure.
    if (_currentCharacterMesh->GetSharedMaterial(SKIN_SLOT) == _copySkinMat) return;
    if (auto* figure = _currentCharacterMesh->GetGameObject().GetComponentInParent<CharacterFigure>();
        figure && figure->body == _currentCharacterMesh)
        figure->SetSkinMaterial(_copySkinMat);
    else
        _currentCharacterMesh->SetSharedMaterial(SKIN_SLOT, _copySkinMat);
}

} // namespace game
