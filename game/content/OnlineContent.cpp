#include "game/content/OnlineContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "game/content/GameData.h"
#include "game/core/StateMachine.h"
#include "game/flow/GameFlowStates.h"
#include "game/network/DeepLinkProcessManager.h"
#include "game/network/RemoteLobbyCanvasController.h"
#include "game/ui/ZentoTMP.h"

namespace game {

void BuildOnlineScene(engine::Runtime& runtime, const GameData& data, StateMachine& machine) {
    engine::Scene& scene = runtime.GetScene();
    machine.RemoteMatchIntroState->m_matchLevel = machine.MatchIntroState->m_matchLevel;
    machine.RemoteVersusState->m_versusCamSection = machine.VersusState->m_versusCamSection;
    machine.RemoteVersusState->m_userDataHolder = machine.VersusState->m_userDataHolder;
    machine.RemoteVersusState->m_opponentDataHolder = machine.VersusState->m_opponentDataHolder;

    engine::BuiltScreen end = data.screens.Build(scene, "onlineend");
    auto* endCanvas = end.Canvas().AddComponent<RemoteGameEndCanvasController>();
    endCanvas->_replayButton = &end.ButtonAt("ReplayButton");
    endCanvas->m_trainButton = &end.ButtonAt("TrainButton");
    endCanvas->m_resultLabel = end.Text<ZentoTMP>("Panel/Result");
    endCanvas->m_titleLabel = end.Text<ZentoTMP>("Panel/Title");
    endCanvas->HideImmediate();

    engine::BuiltScreen lobby = data.screens.Build(scene, "lobby");
    auto* lobbyCanvas = lobby.Canvas().AddComponent<RemoteLobbyCanvasController>();
    lobbyCanvas->m_statusLabel = lobby.Text<ZentoTMP>("Panel/Status");
    lobbyCanvas->m_keepTrainingButton = &lobby.ButtonAt("KeepTrainingButton");
    lobbyCanvas->m_invite = &lobby.ButtonAt("InviteButton");
    lobbyCanvas->m_invite->GetGameObject().SetActive(false); // shown once a private match is made
    StateMachine* machinePtr = &machine;
    lobbyCanvas->m_flow = {.enterRemoteMatchIntro = [machinePtr] { machinePtr->SetRemoteMatchIntroState(); },
                           .showEndCanvas = [machinePtr, endCanvas] { endCanvas->Show(*machinePtr); },
                           .connectionLost = [machinePtr, endCanvas, lobbyCanvas](const std::string& why) {
                               // Still in the lobby: its status says it; once playing, the end screen does.
                               if (machinePtr->CurrentState() == machinePtr->RemoteVersusState.get())
                                   lobbyCanvas->Fail("Connection lost: " + why);
                               else
                                   endCanvas->ShowConnectionLost(*machinePtr, why);
                           }};
    lobbyCanvas->HideImmediate();

    scene.CreateGameObject("DeepLinkProcessManager").AddComponent<DeepLinkProcessManager>();
}

} // namespace game
