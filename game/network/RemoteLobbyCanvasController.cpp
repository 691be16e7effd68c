/*
 * Runs the online lobby from login to a joined match, and the panel shown when the match ends or
 * the server is lost. Show calls InitNakamaMatch, which starts the login; the login event calls
 * CreateMatch, which gets a match id and joins it. The search and join callbacks may come after
 * the canvas is gone, so they hold a weak reference and test it before touching `this`. The end
 * panel takes its score from the social manager's record, not from the lobby.
 */
#include "game/network/RemoteLobbyCanvasController.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "game/core/StateMachine.h"
#include "game/network/DeepLinkProcessManager.h"
#include "game/network/DeepLinks.h"
#include "game/network/SocialStateManager.h"
#include "game/network/ZentoNetworkManager.h"

#include <cctype>

namespace game {

void RemoteLobbyCanvasController::Response(const std::string& text) {
    // Kept even without a label, since the lobby listener in CreateMatch reads it back.
    _status = text;
    if (m_statusLabel) m_statusLabel->SetText(text);
}

void RemoteLobbyCanvasController::Fail(const std::string& text) {
    _failed = true;
    Response(text);
}

void RemoteLobbyCanvasController::Show(StateMachine&) {
    _failed = false;
    if (m_invite) m_invite->GetGameObject().SetActive(false);
    // Has to run before the connection is asked for below, as it fills _networkManager. If it
    // fails, the buttons are still wired, so the player can leave.
    InitNakamaMatch();
    if (INakamaConnection* connection = _networkManager ? _networkManager->GetConnection() : nullptr)
        _loginFail = connection->GetEvents().OnLoginFail.Connect([this] { Fail("Connection failed"); });
    if (m_keepTrainingButton) {
        m_keepTrainingButton->SetInteractable(true);
        // Show can run again on the same button; without this, one click would call the callback
        // once per showing.
        m_keepTrainingButton->RemoveAllListeners();
        m_keepTrainingButton->AddListener([this] {
            m_keepTrainingButton->SetInteractable(false);
            if (m_keepTraining) m_keepTraining();
        });
    }
    if (m_invite) {
        m_invite->RemoveAllListeners();
        m_invite->AddListener([this] {
            SocialStateManager* social = _networkManager ? _networkManager->GetSocialStateManager() : nullptr;
            MatchInfo* match = social ? social->GetMatchInfo() : nullptr;
            if (DeepLinkProcessManager* links = DeepLinkProcessManager::Instance())
                links->ShareDeepLink(MatchLink(match ? match->GetMatchId() : ""));
        });
    }
    CanvasController<RemoteLobbyCanvasController>::Show();
}

void RemoteLobbyCanvasController::InitNakamaMatch() {
    _networkManager = ZentoNetworkManager::Instance();
    if (!_networkManager) {
        Fail("Connection failed");
        return;
    }
    _networkManager->Init();
    // Connected before LoginAsync, so a login that succeeds at once still finds its listener.
    _loginSuccess = _networkManager->GetConnection()->GetEvents().OnLoginSuccess.Connect([this] { CreateMatch(); });
    Response("Connecting...");
    if (_networkManager->MockConnection) {
        // Without a server there is nobody to play: say so instead of waiting for ever.
        Fail("Offline: no game server is set (start with --server URL)");
        return;
    }
    _networkManager->LoginAsync();
}

void RemoteLobbyCanvasController::CreateMatch() {
    SocialStateManager* social = _networkManager ? _networkManager->GetSocialStateManager() : nullptr;
    if (!social) return;
    // A new attempt replaces the handler of the last one, whose destructor takes its shot observer
    // off the event bus.
    _socialStateHandler = std::make_unique<SocialStateHandler>(*social, m_flow);
    engine::Log::Info("Social State Handler Initialized");
    SocialStateEvents& events = social->GetSocialStateEvents();
    // The opponent is there for the server's few starting seconds: say so rather than wait on.
    _starting = events.OnMatchStateMatchStarting.Connect([this](SocialMatchState, const auto&) {
        Response("Opponent found! Starting...");
    });
    _lobby = events.OnMatchStateLobby.Connect([this](SocialMatchState, const auto&) {
        // The lobby state can arrive while the join is still pending; the status then stays until
        // the join answers. The text must match the one set in `join` exactly.
        if (_status != "Connecting to match...") Response("Waiting for opponent");
    });
    const OnlineMatchType type = _onlineMatchPreferencesSo->OnlineMatchType;
    auto weak = WeakSelf();
    auto join = [this, weak, social, type](const std::string& matchId) {
        if (weak.expired() || matchId.empty()) return;
        Response("Connecting to match...");
        social->JoinMatchAsync({}, matchId, [this, weak, type](const std::string& error) {
            if (weak.expired()) return;
            if (!error.empty()) return Fail("Could not join the match");
            Response("Waiting for opponent");
            // Shown only after the join, when the match info holds the id that the invite link
            // needs.
            if (type == OnlineMatchType::PrivateCreate && m_invite) m_invite->GetGameObject().SetActive(true);
        });
    };
    auto takeId = [this, weak, join](NetResult<StringMap> answer) {
        if (weak.expired()) return;
        // No answer at all is a lost server, not an empty search.
        if (!answer.Ok()) return Fail("Connection failed");
        // Counted before at(), which throws on a missing key; an answer without the id reaches
        // `join` as an empty string, which joins nothing.
        const bool found = answer.value && answer.value->count("matchId");
        join(found ? answer.value->at("matchId") : "");
    };
    switch (type) {
    case OnlineMatchType::Public:
        Response("Searching match...");
        social->SearchForMatchAsync(takeId);
        break;
    case OnlineMatchType::PrivateCreate:
        Response("Creating match");
        social->CreatePrivateMatch(takeId);
        break;
    case OnlineMatchType::PrivateJoin: join(_onlineMatchPreferencesSo->MatchID); break;
    }
}

void RemoteGameEndCanvasController::Show(StateMachine& machine) {
    ZentoNetworkManager* network = ZentoNetworkManager::Instance();
    SocialStateManager* social = network ? network->GetSocialStateManager() : nullptr;
    std::string result = "0 - 0";
    // The last tick outlives the match in the record: scores of 2 and 1 read "2 - 1". Without a
    // tick the text stays "0 - 0".
    if (social && social->Record().lastTick) {
        const SocialTickMessage& last = *social->Record().lastTick;
        result = std::to_string(last.homeScore) + " - " + std::to_string(last.awayScore);
    }
    Open(machine, "MATCH OVER", result, true);
}

void RemoteGameEndCanvasController::ShowConnectionLost(StateMachine& machine, const std::string& why) {
    // A result already up stays: only the rematch is gone with the server.
    if (_showingResult) {
        if (_replayButton) _replayButton->GetGameObject().SetActive(false);
        return;
    }
    std::string text = why;
    // toupper needs a value in unsigned char range, hence the casts; "the game server went away"
    // becomes "The game server went away".
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    Open(machine, "CONNECTION LOST", text, false);
}

void RemoteGameEndCanvasController::Open(StateMachine& machine, const char* title, const std::string& result,
                                         bool canReplay) {
    ZentoNetworkManager* network = ZentoNetworkManager::Instance();
    SocialStateManager* social = network ? network->GetSocialStateManager() : nullptr;
    // Only a real result can be replayed, so canReplay also tells ShowConnectionLost later whether
    // to keep the panel as it is.
    _showingResult = canReplay;
    if (m_titleLabel) m_titleLabel->SetText(title);
    if (m_resultLabel) m_resultLabel->SetText(result);
    if (_replayButton) {
        _replayButton->GetGameObject().SetActive(canReplay);
        _replayButton->RemoveAllListeners();
        _replayButton->AddListener([this, social] {
            if (social) social->SendMatchStateAsync(ZentoOpCode::C_PlayerReplay, "");
            _showingResult = false;
            Hide();
        });
    }
    if (m_trainButton) {
        // The listener outlives this call and keeps the address, so the machine must live as long
        // as the button can be clicked.
        StateMachine* machinePtr = &machine;
        m_trainButton->RemoveAllListeners();
        m_trainButton->AddListener([this, social, machinePtr] {
            if (social) social->LeaveMatchAsync();
            _showingResult = false;
            Hide();
            machinePtr->SetTrainIntroState();
        });
    }
    CanvasController<RemoteGameEndCanvasController>::Show();
}

} // namespace game
