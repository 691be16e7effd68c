/*
 * Paints the opponent's figure once in Start and again whenever a league team changes identity
 * while the component is enabled. Each pass asks OpponentTeamManager for the current team and
 * opponent afresh, so nothing about them is kept here.
 */
#include "game/players/OpponentVisualController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "game/players/FigureBuilder.h"
#include "game/players/OpponentTeamManager.h"

#include <map>
#include <string>

namespace game {

void OpponentVisualController::Start() { SetUniform(); }

void OpponentVisualController::OnEnable() {
    _teamsChanged = OpponentTeamManager::TeamIdentitiesChanged.Connect([this] { SetUniform(); });
}

void OpponentVisualController::OnDisable() { _teamsChanged.Disconnect(); }

void OpponentVisualController::SetUniform() {
    OpponentTeamManager* league = OpponentTeamManager::Instance();
    if (!m_figure || !league) return;
    const OpponentTeamData& team = league->CurrentTeamData();
    // The figure's materials are its own and shared by name across its parts.
    std::map<std::string, glm::vec4, std::less<>> colours = UniformColours(team);
    if (m_teamsData) {
        const OpponentVisual& visual = m_teamsData->GetOpponentVisual(league->GetCurrentOpponent().id);
        colours["Hair"] = ToColor(visual.hairColor);
        // Skin is set directly on its own material, while hair joins the uniform colours. NONE
        // leaves the skin as it is.
        if (visual.skinColor != SkinColor::NONE && m_figure->skin) m_figure->skin->SetColor(ToColor(visual.skinColor));
    }
    m_figure->PaintMaterials(colours);
}

} // namespace game
