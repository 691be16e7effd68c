/*
 * Applies one sub-zone to the scene: it selects the camera, then moves the user, on request the
 * opponent, and the shoot bar to stored placements. The camera is set even when there is no state
 * machine or the versus screen is showing, but the placements are then left alone. Read fills a
 * sub-zone from a JSON node.
 */
#include "game/shooting/ShootSubZone.h"

#include "engine/core/Log.h"
#include "game/core/CameraManager.h"
#include "game/core/StateMachine.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/TransformExtensions.h"

namespace game {

void ShootSubZone::LoadSubZoneData(bool loadOpponent) const {
    if (CameraManager::Instance)
        CameraManager::Instance->SetCamera(m_zoneCam);
    else
        engine::Log::Error("ShootSubZone: no camera manager; the camera stays where it is.");

    StateMachine* machine = StateMachine::Instance();
    if (!machine) return;
    // The versus screen places the players itself.
    if (machine->IsShowingVersus()) return;
    SetPlayers(loadOpponent, *machine);
    if (UserPlayer* user = machine->UserPlayer; user && user->ShootBarCanvasController)
        TransformExtensions::SetTransformFromDataHolder(user->ShootBarCanvasController->GetTransform(),
                                                        m_shootBarDataHolder);
}

void ShootSubZone::SetPlayers(bool loadOpponent, StateMachine& machine) const {
    if (UserPlayer* user = machine.UserPlayer)
        TransformExtensions::SetTransformFromDataHolder(user->GetTransform(), m_playerDataHolder);
    // The user has been moved by now, so without loadOpponent the opponent just keeps its present
    // place.
    if (!loadOpponent) return;
    if (auto* opponent = machine.OpponentPlayer)
        TransformExtensions::SetTransformFromDataHolder(opponent->GetTransform(), m_opponentPlayerDataHolder);
}

void Read(const engine::JsonNode& node, ShootSubZone& subZone) {
    engine::OptionalField(node, "m_name", subZone.m_name);
    engine::Field(node, "m_playerDataHolder", subZone.m_playerDataHolder);
    engine::Field(node, "m_shootBarDataHolder", subZone.m_shootBarDataHolder);
    // Read as optional, unlike the user's and the bar's placement; the opponent is moved just on
    // request.
    engine::OptionalField(node, "m_opponentPlayerDataHolder", subZone.m_opponentPlayerDataHolder);
    engine::Field(node, "m_zoneCam", subZone.m_zoneCam);
}

} // namespace game
