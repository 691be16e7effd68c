#pragma once
// One spot of a shooting zone: where the user (and, in a match, the opponent) stands, where the
// meter goes, and the camera's view of it.
#include "game/core/CameraSection.h"
#include "game/core/DataHolder.h"

#include <string>

namespace game {

class StateMachine;

class ShootSubZone {
public:
    std::string m_name;                 // for logs and the debug console
    DataHolder m_playerDataHolder;      // where the user player stands
    DataHolder m_shootBarDataHolder;    // where the meter canvas is placed
    DataHolder m_opponentPlayerDataHolder; // where the opponent stands in a match
    CameraSection m_zoneCam;

    // Camera to m_zoneCam; then, unless the versus screen is up, the players and the meter.
    void LoadSubZoneData(bool loadOpponent) const;
    void SetPlayers(bool loadOpponent, StateMachine& machine) const;
};

void Read(const engine::JsonNode& node, ShootSubZone& subZone);

} // namespace game
