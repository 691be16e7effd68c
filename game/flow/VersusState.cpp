/*
 * Stages the two players for comparison and then opens the screen on top of them. OnStateEnter
 * fills the cards, poses the players and sends the camera off; the screen itself waits in
 * OnInnerStateEnter until the camera has arrived. Its buttons lead to the match intro or, through
 * KeepTraining, back to training. The inner enter and exit are virtual, so a variant can bring its
 * own screen and keep the staging.
 */
#include "game/flow/VersusState.h"

#include "engine/core/GameObject.h"
#include "game/network/RemoteLobbyCanvasController.h"
#include "game/boosters/BoostManager.h"
#include "game/core/CameraManager.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/PlayerCategory.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/OpponentPlayer.h"
#include "game/shooting/OpponentStatSetter.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/StaminaBarCanvasController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/MatchProgressBarUiController.h"
#include "game/ui/TransformExtensions.h"
#include "game/ui/VersusCanvasController.h"

#include <cmath>

namespace game {
namespace {

// Runs the action for the user first and the opponent second, and passes over a player that does
// not exist, so the action may rely on its reference.
void ForBothPlayers(StateMachine& machine, const std::function<void(Player&)>& action) {
    if (machine.UserPlayer) action(*machine.UserPlayer);
    if (machine.OpponentPlayer) action(*machine.OpponentPlayer);
}

// Stamina as the cards show it: four times the statistic, halves to the even number.
int CardStamina(const Player& player) {
    // In the default rounding mode a stamina of 0.625 gives 2.5 and shows as 2, while 0.875 gives
    // 3.5 and shows as 4. Missing statistics show as 0.
    return player.PlayerStats ? static_cast<int>(std::nearbyint(player.PlayerStats->Stamina * 4.0f)) : 0;
}

} // namespace

void VersusState::OnStateEnter(StateMachine& machine) {
    if (CameraManager::Instance) CameraManager::Instance->SetCamera(m_versusCamSection);
    if (auto* texts = AnimatedTextCanvasController::Instance(); texts && texts->SlowdownText())
        texts->SlowdownText()->HideText();
    UserPlayer* user = machine.UserPlayer;
    if (user && user->PlayerExhaustController) user->PlayerExhaustController->ResetExhaust();
    // The names and the team go in while the camera is still moving, so they are ready when the
    // canvas opens.
    SetPlayerInfos(machine);
    if (user && user->StaminaBarCanvasController) user->StaminaBarCanvasController->HideBar();
    // Both players are moved out of their training places here; KeepTraining has to put the
    // opponent back.
    if (user) TransformExtensions::SetTransformFromDataHolder(user->GetTransform(), m_userDataHolder);
    if (machine.OpponentPlayer)
        TransformExtensions::SetTransformFromDataHolder(machine.OpponentPlayer->GetTransform(), m_opponentDataHolder);
    ForBothPlayers(machine, [](Player& p) {
        if (p.PlayerAnimationController) p.PlayerAnimationController->SetRandomGestureAnim();
    });
    if (auto* currency = CurrencyCanvasController::Instance()) currency->Hide();
    StateMachine* machinePtr = &machine;
    // The callback may arrive after the user has left, and opening the screen then would lay it
    // over another state, hence the check. Without a camera manager there is no transition to wait
    // for, so the screen opens directly.
    if (CameraManager::Instance)
        CameraManager::Instance->CameraTransitionComplete([this, machinePtr] {
            if (machinePtr->CurrentState() == this) OnInnerStateEnter(*machinePtr);
        });
    else
        OnInnerStateEnter(machine);
    // These two steps do not depend on the camera, so they stand outside the callback.
    if (BoostManager* boosts = BoostManager::Instance()) boosts->DisableFreeUI();
    if (auto* boosters = BoosterButtonCanvasController::Instance()) boosters->Hide();
}

void VersusState::SetPlayerInfos(StateMachine& machine) {
    VersusCanvasController* canvas = VersusCanvasController::Instance();
    if (!canvas) return;
    // Gives category and name for one card. A missing player or missing statistics fall back to
    // category 0 and an empty name, so the card is still filled.
    auto info = [](const Player* p) {
        const PlayerStats* stats = p ? p->PlayerStats : nullptr;
        return std::pair{CategoryName(stats ? stats->PlayerCategory : 0), stats ? stats->PlayerName : std::string()};
    };
    const auto [userCategory, userName] = info(machine.UserPlayer);
    canvas->m_userInfo.SetTexts(userCategory, userName);
    const PlayerStats* userStats = machine.UserPlayer ? machine.UserPlayer->PlayerStats : nullptr;
    // The league shown follows the user's category; the opponent's has no say in it.
    canvas->SetLeagueName(GetLeagueName(userStats ? userStats->PlayerCategory : 0));
    const auto [opponentCategory, opponentName] = info(machine.OpponentPlayer);
    canvas->m_opponentInfo.SetTexts(opponentCategory, opponentName);
    if (OpponentTeamManager* league = OpponentTeamManager::Instance()) {
        const OpponentTeamData& team = league->CurrentTeamData();
        canvas->SetTeam(team.name, team.logo);
    }
}

void VersusState::OnInnerStateEnter(StateMachine& machine) {
    VersusCanvasController* canvas = VersusCanvasController::Instance();
    if (!canvas) return;
    StateMachine* machinePtr = &machine;
    // The handlers capture the machine and not this state, since both lead away from it through
    // the machine.
    canvas->Show([machinePtr] { machinePtr->SetMatchIntroState(); }, [machinePtr] { KeepTraining(*machinePtr); });
    SetVersusHolders(machine);
    OpponentTeamManager* league = OpponentTeamManager::Instance();
    // The progress bar needs the league for its defeats and the current opponent's index, so
    // without a league it stays as it is.
    if (auto* progress = MatchProgressBarUiController::Instance(); progress && league)
        progress->Show(league->CurrentTeamDefeats(), league->CurrentOpponentIndex());
}

// The state changes first, then the last zone is loaded, and the opponent is placed last. Static,
// because it needs nothing from the versus state and also serves as the lobby's callback.
void VersusState::KeepTraining(StateMachine& machine) {
    machine.SetTrainingState();
    if (auto* zones = ShootZoneManager::Instance()) zones->LoadLastZone(false);
    // The opponent goes back to where the training level stands it.
    const Level* level = GameManager::Instance ? GameManager::Instance->GetCurrentLevel() : nullptr;
    if (machine.OpponentPlayer && level)
        TransformExtensions::SetTransformFromDataHolder(machine.OpponentPlayer->GetTransform(), level->opponentDataHolder);
}

void RemoteVersusState::OnInnerStateEnter(StateMachine& machine) {
    RemoteLobbyCanvasController* lobby = RemoteLobbyCanvasController::Instance();
    if (!lobby) return;
    StateMachine* machinePtr = &machine;
    // Set before Show, so the way back is in place once the lobby is up.
    lobby->m_keepTraining = [machinePtr] { KeepTraining(*machinePtr); };
    lobby->Show(machine);
}

void RemoteVersusState::InnerStateExit() {
    if (RemoteLobbyCanvasController* lobby = RemoteLobbyCanvasController::Instance()) lobby->Hide();
}

void VersusState::SetVersusHolders(StateMachine& machine) {
    VersusCanvasController* canvas = VersusCanvasController::Instance();
    UserPlayer* user = machine.UserPlayer;
    OpponentPlayer* opponent = machine.OpponentPlayer;
    // The cards compare two sides, so nothing is written unless both players exist.
    if (!canvas || !user || !opponent) return;
    const int userAccuracy = user->PlayerStats ? user->PlayerStats->ShootAccuracy : 0;
    // The opponent's accuracy comes from its stat setter, the user's from the player statistics;
    // either falls back to 0 when its source is missing. Stamina is read the same way for both.
    const int opponentAccuracy = opponent->OpponentStatSetter ? opponent->OpponentStatSetter->DefaultAccuracy() : 0;
    canvas->m_accuracyHolder.SetTexts(userAccuracy, opponentAccuracy);
    canvas->m_staminaHolder.SetTexts(CardStamina(*user), CardStamina(*opponent));
}

void VersusState::InnerStateExit() {
    if (VersusCanvasController* canvas = VersusCanvasController::Instance()) canvas->Hide();
    if (auto* progress = MatchProgressBarUiController::Instance()) progress->Hide();
}

// The screen closes first, through the virtual hook. Then the gestures are stopped before idle is
// requested, which leaves idle as the last animation asked for.
void VersusState::OnStateExit(StateMachine& machine) {
    InnerStateExit();
    ForBothPlayers(machine, [](Player& p) {
        if (!p.PlayerAnimationController) return;
        p.PlayerAnimationController->StopRandomGesture();
        p.PlayerAnimationController->IdleAnim();
    });
}

} // namespace game
