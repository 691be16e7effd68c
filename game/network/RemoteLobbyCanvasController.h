#pragma once
// The online lobby: logs in, finds, creates or joins the match the player chose, and says how
// far it got in one status line; keep-training leaves at any time before the match starts.
#include "engine/core/Event.h"
#include "game/core/OnlineMatchPreferences.h"
#include "game/network/SocialStateHandler.h"
#include "game/ui/CanvasController.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class TextElement;
} // namespace engine

namespace game {

class StateMachine;
class ZentoNetworkManager;

class RemoteLobbyCanvasController : public CanvasController<RemoteLobbyCanvasController> {
public:
    engine::Button* m_keepTrainingButton = nullptr;
    engine::Button* m_invite = nullptr;
    engine::TextElement* m_statusLabel = nullptr;
    OnlineMatchPreferencesSO* _onlineMatchPreferencesSo = &OnlineMatchPreferencesSO::Instance();
    // What the lobby does to the game flow when the match starts and when it ends.
    SocialStateHandler::Flow m_flow;
    std::function<void()> m_keepTraining; // set by the state that opens the lobby

    void Show(StateMachine& machine);
    using CanvasController<RemoteLobbyCanvasController>::Show;
    void InitNakamaMatch();
    void CreateMatch();
    void Response(const std::string& text);
    // A status the flow cannot go on from: only keep-training is left to the player.
    void Fail(const std::string& text);
    const std::string& Status() const { return _status; }
    bool Failed() const { return _failed; }

private:
    ZentoNetworkManager* _networkManager = nullptr;
    std::unique_ptr<SocialStateHandler> _socialStateHandler;
    engine::Connection _loginFail;
    engine::Connection _loginSuccess;
    engine::Connection _lobby, _starting; // the server's pairing, on the status line
    std::string _status;
    bool _failed = false;
};

// Over the remote match when the server ends it; its replay button asks for a rematch.
class RemoteGameEndCanvasController : public CanvasController<RemoteGameEndCanvasController> {
public:
    engine::Button* _replayButton = nullptr;
    engine::Button* m_trainButton = nullptr; // leaves the match for training (the server closes it later)
    engine::TextElement* m_resultLabel = nullptr;
    engine::TextElement* m_titleLabel = nullptr;

    void Show(StateMachine& machine);
    // In place of the result when the server went away: no replay, only the way back to training.
    void ShowConnectionLost(StateMachine& machine, const std::string& why);
    using CanvasController<RemoteGameEndCanvasController>::Show;

private:
    void Open(StateMachine& machine, const char* title, const std::string& result, bool canReplay);

    bool _showingResult = false; // a match's result is up (not yet replayed or left)
};

} // namespace game
