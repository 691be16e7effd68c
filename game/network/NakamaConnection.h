#pragma once
// The game's one wrapper around the game server: device login with the session kept in the
// credential store, the realtime socket, RPCs and match-state messages. Lives on the network
// manager's scene object; reaches the I/O thread and the credential store as runtime services
// (`engine::NetworkThread`, `engine::CredentialStore`), making its own I/O thread without one.
#include "engine/core/Behaviour.h"
#include "game/network/INakamaConnection.h"
#include "game/network/NakamaFriendManager.h"
#include "game/network/NakamaSession.h"
#include "game/network/NakamaSocket.h"

#include <memory>

namespace engine {
class HttpClient;
class NetworkThread;
class CredentialStore;
} // namespace engine

namespace game {

class NakamaConnection : public engine::Behaviour, public INakamaConnection, public IInternalNakamaConnection {
public:
    static constexpr const char* AuthTokenKey = "nakama.authToken";
    static constexpr const char* RefreshTokenKey = "nakama.refreshToken";
    // A restored session closer than this to its end is refreshed at login.
    static constexpr int64_t REFRESH_AT_LOGIN_SECONDS = 24 * 3600;
    // Before a call, a session this close to its end is refreshed first.
    static constexpr int64_t REFRESH_BEFORE_CALL_SECONDS = 300;

    NakamaConnection();
    ~NakamaConnection() override;

    void Update() override;
    void OnDestroy() override;

    // INakamaConnection
    NakamaConnectionEvents& GetEvents() override { return *_events; }
    void SendRpcAsync(const std::string& rpc, const std::string& payload, NetCompletion<StringMap> done) override;
    void SendRpcTextAsync(const std::string& rpc, const std::string& payload, NetCompletion<std::string> done) override;
    void JoinMatchAsync(const std::string& matchId, const StringMap& metaData, NetCompletion<JoinedMatch> done) override;
    void SendMatchStateAsync(const std::string& matchId, protocol::OpCode opCode, const std::string& payload,
                             NetDone done) override;
    void LeaveMatchAsync(const std::string& matchId, NetDone done) override;
    std::optional<NakamaUserInfo> GetUserInfo() override;
    void RefreshConnectionAsync(NetDone done) override;
    void UpdateUserName(const std::string& userName, NetDone done) override;

    // IInternalNakamaConnection
    void Init() override;
    void LoginAsync(const NakamaConnectionConfig& connectionData, const std::string& deviceId,
                    std::function<void()> done) override;
    INakamaConnection& AsConnection() override { return *this; }

    void OpenConnectionAsync(NetDone done);
    // The link the game was launched through, for the friend request after login.
    void SetLaunchUrl(std::string url) { _launchUrl = std::move(url); }
    NakamaNotificationManager* GetNotificationManager() { return _notificationManager.get(); }
    NakamaFriendManager* GetFriendManager() { return _friendManager.get(); }
    bool IsSocketConnected() const { return _isSocketConnected; }
    // Closes the realtime socket as a dropped line would, close handlers and all (tests check
    // the way back into a match with it).
    void DropSocket() {
        if (_socket) _socket->Close();
    }
    const std::optional<NakamaSession>& Session() const { return _session; }

    // One HTTP call's outcome: the status (0 when none came) and the parsed JSON body.
    struct HttpAnswer {
        int status = 0;
        nlohmann::json body;
        std::string error; // empty for a 2xx answer with a JSON body
    };

private:
    void Http(const std::string& method, const std::string& path, const std::string& body, bool withServerKey,
              std::function<void(HttpAnswer)> done);
    void AuthenticateDevice(std::function<void(NetResult<NakamaSession>)> done);
    void RefreshOrReauthenticate(const NakamaSession& session, std::function<void(NetResult<NakamaSession>)> done);
    void ChooseSession(std::function<void(NetResult<NakamaSession>)> done);
    // Refreshes a session close to its end (or logs in again) before `then` runs.
    void EnsureFreshSession(NetDone then);
    void SaveTokens(const NakamaSession& session);
    void LoginFailed(const std::string& why);
    engine::NetworkThread& Network();
    engine::CredentialStore* Credentials();

    std::unique_ptr<NakamaConnectionEvents> _events;
    std::unique_ptr<engine::NetworkThread> _ownNetwork;
    std::unique_ptr<engine::HttpClient> _client;
    std::unique_ptr<NakamaSocket> _socket;
    std::optional<NakamaSession> _session;
    std::unique_ptr<NakamaNotificationManager> _notificationManager;
    std::unique_ptr<NakamaFriendManager> _friendManager;
    std::string _launchUrl;
    NakamaConnectionConfig _config;
    std::string _deviceId;
    bool _isSocketConnected = false;
    bool _refreshAtNextLogin = false; // after an account change, so the token carries it
    double _clock = 0.0;
};

} // namespace game
