#include "game/content/OnlineContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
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
    // Their texts vary ("CONNECTION LOST", the reason): shrink to fit rather than run over the panel.
    for (engine::TextElement* label : {endCanvas->m_titleLabel, endCanvas->m_resultLabel})
        if (label) label->SetAutoSize(true, 36.0f, label->FontSize());
    endCanvas->HideImmediate();

    engine::BuiltScreen lobby = data.screens.Build(scene, "lobby");
    auto* lobbyCanvas = lobby.Canvas().AddComponent<RemoteLobbyCanvasController>();
    lobbyCanvas->m_statusLabel = lobby.Text<ZentoTMP>("Panel/Status");
    if (engine::TextElement* status = lobbyCanvas->m_statusLabel) {
        status->SetWrapping(true); // a failure's reason takes two lines
        status->SetAutoSize(true, 36.0f, status->FontSize());
    }
    lobbyCanvas->m_keepTrainingButton = &lobby.ButtonAt("KeepTrainingButton");
    lobbyCanvas->m_invite = &lobby.ButtonAt("InviteButton");
    lobbyCanvas->m_invite->GetGameObject().SetActive(false); // shown once a private match is made
    StateMachine* machinePtr = &machine;
    // An end screen over the intro (the match ended or the server went before the first hold)
    // takes the intro's hold prompt away: the screen's buttons are the way on.
    auto endIntro = [machinePtr] {
        if (machinePtr->CurrentState() == machinePtr->RemoteMatchIntroState.get())
            machinePtr->RemoteMatchIntroState->CancelHold();
    };
    lobbyCanvas->m_flow = {.enterRemoteMatchIntro = [machinePtr] { machinePtr->SetRemoteMatchIntroState(); },
                           .showEndCanvas =
                               [machinePtr, endCanvas, endIntro] {
                                   endIntro();
                                   endCanvas->Show(*machinePtr);
                               },
                           .connectionLost = [machinePtr, endCanvas, lobbyCanvas, endIntro](const std::string& why) {
                               // Still in the lobby: its status says it; once playing, the end screen does.
                               if (machinePtr->CurrentState() == machinePtr->RemoteVersusState.get())
                                   return lobbyCanvas->Fail("Connection lost: " + why);
                               endIntro();
                               endCanvas->ShowConnectionLost(*machinePtr, why);
                           }};
    lobbyCanvas->HideImmediate();

    scene.CreateGameObject("DeepLinkProcessManager").AddComponent<DeepLinkProcessManager>();
}

} // namespace game
