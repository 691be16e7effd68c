#include "game/players/OpponentVisualController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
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
    std::map<std::string, glm::vec4, std::less<>> colours = {
        {"Jersey", team.jerseyColor}, {"Shorts", team.shortsColor}, {"Trim", team.trimColor}};
    if (m_teamsData) {
        const OpponentVisual& visual = m_teamsData->GetOpponentVisual(league->GetCurrentOpponent().id);
        colours["Hair"] = ToColor(visual.hairColor);
        if (visual.skinColor != SkinColor::NONE && m_figure->skin) m_figure->skin->SetColor(ToColor(visual.skinColor));
    }
    for (engine::MeshRenderer* renderer : m_figure->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const auto& material : renderer->SharedMaterials())
            if (auto it = material ? colours.find(material->Name()) : colours.end(); it != colours.end())
                material->SetColor(it->second);
}

} // namespace game
