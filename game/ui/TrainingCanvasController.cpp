/*
 * Fills the training screen from the league callback and wires its buttons to the state machine
 * before the screen appears. ShowIfNotFirstTime is the gate: without a bought upgrade it only
 * resets the screen, otherwise it goes through Show, which sets progress and name, replaces the
 * button listeners and then calls the base Show. The listeners keep a raw pointer to the machine,
 * so the machine has to outlive them.
 */
#include "game/ui/TrainingCanvasController.h"

#include "engine/core/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "game/core/StateMachine.h"
#include "game/services/GrovixEvents.h"

namespace game {

namespace {

// The upgrade lines' count of bought upgrades.
constexpr const char* UPGRADE_COUNT_PREF = "upgradeCount";

} // namespace

void TrainingCanvasController::ShowIfNotFirstTime(StateMachine& machine) {
    const engine::Preferences* prefs = GetRuntime().GetService<engine::Preferences>();
    const int bought = prefs ? prefs->GetInt(UPGRADE_COUNT_PREF, 0) : 0;
    // A missing preferences service also reads as zero upgrades, so the screen isn't opened in
    // that case either.
    if (bought <= 0) {
        ResetProgress();
        return;
    }
    Show(machine);
}

void TrainingCanvasController::Show(StateMachine& machine) {
    SetProgress();
    SetLeagueName();
    StateMachine* machinePtr = &machine;
    if (m_matchButton) {
        // Show can run repeatedly on the same buttons; without clearing first, one press would run
        // the handler once for every earlier Show.
        m_matchButton->RemoveAllListeners();
        m_matchButton->AddListener([this, machinePtr] {
            GrovixEvents::MatchButtonPressed();
            machinePtr->SetVersusState();
            Hide();
        });
    }
    // The online match type is written by the lobby's preferences once the online mode is in.
    auto enterRemote = [this, machinePtr] {
        machinePtr->SetRemoteVersusState();
        Hide();
    };
    if (m_remoteButton) {
        m_remoteButton->RemoveAllListeners();
        m_remoteButton->AddListener(enterRemote);
    }
    if (m_remotePrivateButton) {
        m_remotePrivateButton->RemoveAllListeners();
        m_remotePrivateButton->AddListener(enterRemote);
    }
    CanvasController<TrainingCanvasController>::Show();
}

void TrainingCanvasController::SetProgress() {
    const LeagueProgress progress = m_leagueProgress ? m_leagueProgress() : LeagueProgress{};
    // Markers past the end of defeated are switched off: with five markers and {true, false}, only
    // the first is lit.
    for (size_t j = 0; j < m_progressList.size(); ++j)
        if (m_progressList[j]) m_progressList[j]->SetActive(j < progress.defeated.size() && progress.defeated[j]);
}

void TrainingCanvasController::ResetProgress() {
    SetLeagueName();
    for (engine::GameObject* marker : m_progressList)
        if (marker) marker->SetActive(false);
}

void TrainingCanvasController::SetLeagueName() {
    if (m_leagueName) m_leagueName->SetText((m_leagueProgress ? m_leagueProgress() : LeagueProgress{}).leagueName);
}

void TrainingCanvasController::SetRemoteButton(bool enabled) {
    if (m_remoteButton) m_remoteButton->GetGameObject().SetActive(enabled);
    if (m_remotePrivateButton) m_remotePrivateButton->GetGameObject().SetActive(enabled);
}

} // namespace game
