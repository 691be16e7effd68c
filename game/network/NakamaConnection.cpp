/*
 * Runs the client's session with the game server, using HTTP for login, token refresh, RPCs and
 * account changes, and a socket for match traffic. LoginAsync creates the HTTP client, picks or
 * creates a session, stores its tokens and opens the socket; success is reported only after the
 * last step. Later calls work on the _client, _session and _socket it leaves behind, and renew the
 * token or reconnect first where they need to. Steps of login, join and refresh that resume in the
 * component after a wait check a weak reference first, and once it has expired they stop without
 * calling `done`.
 */
#include "game/network/NakamaConnection.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkThread.h"
#include "engine/services/CredentialStore.h"
#include "game/network/ServerAnswers.h"
#include "server/protocol/Base64.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

using nlohmann::json;

// RPC names go into the request path: letters, digits and '_' only.
bool ValidRpcName(const std::string& rpc) {
    // Characters such as '/', '?' and '%' would change the path the name is appended to, so the
    // name is refused rather than escaped. Empty names and names over 128 characters are refused
    // as well.
    return !rpc.empty() && rpc.size() <= 128 &&
           std::all_of(rpc.begin(), rpc.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Prefers the server's own message, for example "not found (404)", then the error text set by
// Http, and last the bare status.
std::string ErrorText(const NakamaConnection::HttpAnswer& answer) {
    if (answer.body.is_object() && answer.body.contains("message") && answer.body["message"].is_string())
        return answer.body["message"].get<std::string>() + " (" + std::to_string(answer.status) + ")";
    return answer.error.empty() ? "HTTP " + std::to_string(answer.status) : answer.error;
}

} // namespace

NakamaConnection::NakamaConnection() = default;
NakamaConnection::~NakamaConnection() = default;

void NakamaConnection::Init() {
    // The events object is made once and survives repeated logins, so listeners registered earlier
    // stay attached. It must exist before any of the Trigger calls below, which use it unchecked.
    if (!_events) _events = std::make_unique<NakamaConnectionEvents>();
    _isSocketConnected = false;
}

void NakamaConnection::Update() {
    // Unscaled time lets waiting socket requests run out even while game time is slowed or paused.
    _clock += GetRuntime().GetTime().UnscaledDeltaTime();
    if (_socket) _socket->ExpireRequests(_clock);
}

void NakamaConnection::OnDestroy() {
    if (!_socket) return;
    _socket->Close();
    engine::Log::Info("Application Quit Socket Closed");
}

engine::NetworkThread& NakamaConnection::Network() {
    // The shared network thread is preferred. Otherwise one is created on first use and kept, so
    // that the HTTP client and the socket run on the same one.
    if (auto* shared = GetRuntime().GetService<engine::NetworkThread>()) return *shared;
    if (!_ownNetwork) _ownNetwork = std::make_unique<engine::NetworkThread>();
    return *_ownNetwork;
}

engine::CredentialStore* NakamaConnection::Credentials() { return GetRuntime().GetService<engine::CredentialStore>(); }

void NakamaConnection::Http(const std::string& method, const std::string& path, const std::string& body,
                            bool withServerKey, std::function<void(HttpAnswer)> done) {
    // Here `done` runs before Http returns. Status 0 stands for "no answer came", which
    // RefreshOrReauthenticate relies on.
    if (!_client) {
        done(HttpAnswer{0, json(), "no client"});
        return;
    }
    engine::HttpRequest request;
    request.method = method;
    request.url = _config.scheme + "://" + _config.host + ":" + std::to_string(_config.port) + path;
    request.body = body;
    request.headers.emplace_back("Content-Type", "application/json");
    // Login and refresh calls identify the game by the server key, sent as a Basic user name with
    // an empty password, hence the trailing colon. The other calls identify the player by the
    // session's token.
    if (withServerKey)
        request.headers.emplace_back("Authorization", "Basic " + protocol::Base64Encode(_config.serverKey + ":"));
    else if (_session)
        request.headers.emplace_back("Authorization", "Bearer " + _session->AuthToken);
    request.maxBodyBytes = 256 * 1024;
    _client->Send(std::move(request), [done = std::move(done)](engine::HttpResponse response) {
        HttpAnswer answer;
        answer.status = response.status;
        if (response.error != engine::HttpError::None) {
            answer.error = response.errorText;
            done(std::move(answer));
            return;
        }
        answer.body = json::parse(response.body, nullptr, false);
        // Text that does not parse becomes null. An error status keeps its parsed body, because
        // ErrorText takes the server's message from there.
        if (answer.body.is_discarded()) answer.body = json();
        // A successful status with a body such as [1] is an error too, so an empty error
        // guarantees callers an object.
        if (!response.Ok() || !answer.body.is_object())
            answer.error = response.Ok() ? "the answer is not a JSON object" : "HTTP " + std::to_string(response.status);
        done(std::move(answer));
    });
}

// With create=true an unknown device id gets a new account, so first and later logins share one
// path. The session is only handed to `done`; saving it and setting _session is left to the
// caller.
void NakamaConnection::AuthenticateDevice(std::function<void(NetResult<NakamaSession>)> done) {
    const json body = {{"id", _deviceId}, {"vars", json::object()}};
    Http("POST", "/v2/account/authenticate/device?create=true", body.dump(), true, [done](HttpAnswer answer) {
        if (!answer.error.empty()) return done(NetResult<NakamaSession>::Fail(ErrorText(answer)));
        auto session = SessionFromAnswer(answer.body);
        if (!session) return done(NetResult<NakamaSession>::Fail("the server's session token is not readable"));
        done(NetResult<NakamaSession>{std::move(session), ""});
    });
}

// A refreshed session; a new device login when the server refuses the refresh (expired or
// revoked); an error only when no answer came.
void NakamaConnection::RefreshOrReauthenticate(const NakamaSession& session,
                                               std::function<void(NetResult<NakamaSession>)> done) {
    const json body = {{"token", session.RefreshToken}, {"vars", json::object()}};
    auto weak = WeakSelf();
    Http("POST", "/v2/account/session/refresh", body.dump(), true, [this, weak, done](HttpAnswer answer) {
        if (weak.expired()) return;
        std::optional<NakamaSession> fresh = answer.error.empty() ? SessionFromAnswer(answer.body) : std::nullopt;
        if (fresh) return done(NetResult<NakamaSession>{std::move(fresh), ""});
        // Only a missing answer ends here. A 401, or a good answer whose token cannot be read,
        // goes on to the device login below.
        if (answer.status == 0) return done(NetResult<NakamaSession>::Fail(ErrorText(answer)));
        engine::Log::Warning("Refresh token expired re-authentication :" + ErrorText(answer));
        AuthenticateDevice(done);
    });
}

// The stored session when it lasts another day; refreshed when it does not; a new device
// login when there is none or the server refuses the refresh.
void NakamaConnection::ChooseSession(std::function<void(NetResult<NakamaSession>)> done) {
    engine::CredentialStore* store = Credentials();
    // A missing store and a missing token both read as empty text, which leads to the device
    // login.
    const std::string auth = store ? store->Read(AuthTokenKey).value_or("") : "";
    const std::string refresh = store ? store->Read(RefreshTokenKey).value_or("") : "";
    const bool blank = std::all_of(auth.begin(), auth.end(), [](unsigned char c) { return std::isspace(c); });
    auto restored = blank ? std::nullopt : NakamaSession::Restore(auth, refresh);
    if (!restored) return AuthenticateDevice(std::move(done));
    // Reading the flag also clears it, so one rename forces one refresh and later logins can use
    // the stored token again.
    const bool refreshNow = std::exchange(_refreshAtNextLogin, false);
    // Expiry is tested against a moment in the future. With a margin of one day, a token with 10
    // hours left is refreshed now, while one with 30 hours left is used without any request.
    if (!refreshNow && !restored->HasExpired(UnixNow() + REFRESH_AT_LOGIN_SECONDS))
        return done(NetResult<NakamaSession>{std::move(restored), ""});
    RefreshOrReauthenticate(*restored, std::move(done));
}

void NakamaConnection::LoginAsync(const NakamaConnectionConfig& connectionData, const std::string& deviceId,
                                  std::function<void()> done) {
    Init();
    // UpdateUserName passes these very members back in, so both lines may assign a value to
    // itself, which has no effect.
    _config = connectionData;
    _deviceId = deviceId;
    // The client has to exist before ChooseSession, since Http answers "no client" without one.
    _client = std::make_unique<engine::HttpClient>(Network(), GetRuntime().GetMainThreadQueue());
    auto weak = WeakSelf();
    ChooseSession([this, weak, done](NetResult<NakamaSession> result) {
        if (weak.expired()) return;
        if (!result.Ok()) {
            LoginFailed(result.error);
            if (done) done();
            return;
        }
        // The order matters: the next line moves the session out of the result, and
        // OpenConnectionAsync reads its token from _session.
        SaveTokens(*result.value);
        _session = std::move(result.value);
        OpenConnectionAsync([this, weak, done](const std::string& error) {
            if (weak.expired()) return;
            // A socket that does not open makes the whole login fail, although the session stays
            // set and its tokens stay stored.
            if (!error.empty()) {
                LoginFailed(error);
            } else {
                // Both managers are made anew at each successful login, and before the event, so
                // that its listeners find them in place.
                _notificationManager = std::make_unique<NakamaNotificationManager>();
                _friendManager = std::make_unique<NakamaFriendManager>(*this, _launchUrl);
                engine::Log::Info("OnLoginSuccess UserId:" + _session->UserId);
                _events->TriggerLoginSuccess();
            }
            if (done) done();
        });
    });
}

// The reason goes to the log and the outcome to the event, because the `done` of LoginAsync
// carries no error.
void NakamaConnection::LoginFailed(const std::string& why) {
    engine::Log::Error("login: " + why);
    engine::Log::Error("OnLoginFailed DeviceId:" + _deviceId);
    _events->TriggerOnLoginFail();
}

// ChooseSession reads these two entries at the next login. They are written again after each
// refresh, so that the stored pair follows the one in use.
void NakamaConnection::SaveTokens(const NakamaSession& session) {
    engine::CredentialStore* store = Credentials();
    if (!store) {
        engine::Log::Warning("login: no credential store; the session is kept for this run only");
        return;
    }
    store->Write(AuthTokenKey, session.AuthToken);
    store->Write(RefreshTokenKey, session.RefreshToken);
}

void NakamaConnection::OpenConnectionAsync(NetDone done) {
    _isSocketConnected = false;
    _events->TriggerOnConnecting();
    // Opening needs both the HTTP client and a session. Without them the failure event and `done`
    // run before this method returns.
    if (!_client || !_session) {
        engine::Log::Error("Client is NULL");
        _events->TriggerOnConnectionFailed();
        if (done) done("no client");
        return;
    }
    NakamaSocket::Handlers handlers;
    handlers.onConnected = [this] {
        engine::Log::Info("Socket Connected...");
        // This flag follows the socket's own open and close events. Join, send and leave read it
        // to decide whether to reconnect first.
        _isSocketConnected = true;
        _events->TriggerOnConnected();
    };
    handlers.onMatchState = [this](const ReceivedMatchState& state) { _events->TriggerOnReceivedMatchState(state); };
    handlers.onClosed = [this](const std::string& reason) {
        engine::Log::Info("Socket Closed... (" + reason + ")");
        _isSocketConnected = false;
        _events->TriggerOnDisconnected();
    };
    handlers.onNotifications = [this](const nlohmann::json& notifications) {
        // Notifications that come before the first successful login has created the manager are
        // dropped.
        if (_notificationManager) _notificationManager->OnReceivedNotifications(notifications.dump());
    };
    // The callback is stored as a copyable function, which cannot capture a unique_ptr. The shared
    // box around it can be copied, keeps the socket alive while it connects, and still lets the
    // callback move the socket out.
    auto socket = std::make_shared<std::unique_ptr<NakamaSocket>>(
        std::make_unique<NakamaSocket>(Network(), GetRuntime().GetMainThreadQueue(), std::move(handlers)));
    NakamaSocket& opening = **socket;
    auto weak = WeakSelf();
    opening.Connect(_config, _session->AuthToken, [this, weak, socket, done](const std::string& error) {
        if (weak.expired()) return;
        if (error.empty()) {
            // Only a connected socket is kept; the one it replaces closes with it.
            _socket = std::move(*socket);
            engine::Log::Info("Connected to Socket");
        } else {
            // Freed after this callback returns, never inside its own handler.
            GetRuntime().GetMainThreadQueue().Post([socket] {});
        }
        if (done) done(error);
    });
}

void NakamaConnection::RefreshConnectionAsync(NetDone done) {
    engine::Log::Info(std::string("Socket Refresh Request ") + (_socket ? "socket" : ""));
    // Having nothing to refresh is reported without an error, so callers that need a socket must
    // test _socket themselves, as the join and send steps do.
    if (!_socket || !_session) {
        if (done) done("");
        return;
    }
    engine::Log::Info("Socket Refreshing...");
    auto weak = WeakSelf();
    // The existing socket object connects again with the current token, unlike
    // OpenConnectionAsync, which builds a new one with new handlers.
    _socket->Connect(_config, _session->AuthToken, [weak, done](const std::string& error) {
        if (weak.expired()) return;
        if (error.empty()) engine::Log::Info("Socket Refreshed");
        if (done) done(error);
    });
}

void NakamaConnection::EnsureFreshSession(NetDone then) {
    // With enough lifetime left, or with no session at all, `then` runs at once. Otherwise the
    // caller's request waits for the refresh, and a failed refresh reaches it as an error.
    if (!_session || !_session->HasExpired(UnixNow() + REFRESH_BEFORE_CALL_SECONDS)) return then("");
    auto weak = WeakSelf();
    RefreshOrReauthenticate(*_session, [this, weak, then](NetResult<NakamaSession> result) {
        if (weak.expired()) return;
        if (!result.Ok()) return then(result.error);
        SaveTokens(*result.value);
        _session = std::move(result.value);
        then("");
    });
}

void NakamaConnection::SendRpcTextAsync(const std::string& rpc, const std::string& payload,
                                        NetCompletion<std::string> done) {
    // Not being logged in gives neither a value nor an error, so callers must test the value as
    // well as Ok().
    if (!_client || !_session) return done(NetResult<std::string>{std::nullopt, ""});
    if (!ValidRpcName(rpc)) return done(NetResult<std::string>::Fail("bad RPC name"));
    auto weak = WeakSelf();
    // Http reads _session when it is called, so the request carries the token that may have been
    // renewed just before.
    EnsureFreshSession([this, weak, rpc, payload, done](const std::string& error) {
        if (weak.expired()) return;
        if (!error.empty()) return done(NetResult<std::string>::Fail(error));
        // The body is the payload as a JSON string literal.
        Http("POST", "/v2/rpc/" + rpc, json(payload).dump(), false, [rpc, done](HttpAnswer answer) {
            if (!answer.error.empty()) return done(NetResult<std::string>::Fail("RPC " + rpc + ": " + ErrorText(answer)));
            std::string text;
            // An answer without a text payload still succeeds, with empty text.
            if (const json* p = protocol::FindField(answer.body, "payload"); p && p->is_string()) text = p->get<std::string>();
            engine::Log::Info("RPC: " + rpc + " --- Response; " + text.substr(0, 300));
            done(NetResult<std::string>{std::move(text), ""});
        });
    });
}

void NakamaConnection::SendRpcAsync(const std::string& rpc, const std::string& payload, NetCompletion<StringMap> done) {
    SendRpcTextAsync(rpc, payload, [done](NetResult<std::string> text) {
        // Passes on the case without value and error unchanged, so callers can still tell it from
        // a failed RPC.
        if (!text.Ok() || !text.value) return done(NetResult<StringMap>{std::nullopt, text.error});
        auto map = RpcAnswerObject(*text.value);
        if (!map) return done(NetResult<StringMap>::Fail("the RPC answer is not a JSON object"));
        done(NetResult<StringMap>{std::move(map), ""});
    });
}

void NakamaConnection::JoinMatchAsync(const std::string& matchId, const StringMap& metaData,
                                      NetCompletion<JoinedMatch> done) {
    engine::Log::Info("Match Join Request... with metaData " + json(metaData).dump());
    auto weak = WeakSelf();
    // The last step of the join. It takes an error as its argument, so that a failed open or
    // reconnect ends in the same place as a join that can go ahead.
    auto join = [this, weak, matchId, metaData, done](const std::string& error) {
        if (weak.expired()) return;
        // The socket is tested even without an error, because RefreshConnectionAsync also reports
        // none when there is no socket.
        if (!error.empty() || !_socket) return done(NetResult<JoinedMatch>::Fail(error.empty() ? "no socket" : error));
        engine::Log::Info("Joining the match " + matchId);
        _socket->Request({{"match_join", {{"match_id", matchId}, {"metadata", metaData}}}},
                         [done](NetResult<json> reply) {
                             if (!reply.Ok()) return done(NetResult<JoinedMatch>::Fail(reply.error));
                             std::string why;
                             auto joined = JoinedMatchFromReply(*reply.value, why);
                             if (!joined) return done(NetResult<JoinedMatch>::Fail(why));
                             done(NetResult<JoinedMatch>{std::move(joined), ""});
                         });
    };
    // Three ways lead to the join: with no socket one is opened first, with a dropped one it is
    // reconnected, and with a live one the join goes out at once.
    auto whenConnected = [this, weak, join](const std::string& error) {
        if (weak.expired()) return;
        if (!error.empty()) return join(error);
        engine::Log::Info(std::string("Socket Connection Status ") + (_isSocketConnected ? "True" : "False"));
        if (_isSocketConnected) return join("");
        RefreshConnectionAsync(join);
    };
    if (!_socket) return OpenConnectionAsync(whenConnected);
    whenConnected("");
}

void NakamaConnection::SendMatchStateAsync(const std::string& matchId, protocol::OpCode opCode,
                                           const std::string& payload, NetDone done) {
    auto weak = WeakSelf();
    auto send = [this, weak, matchId, opCode, payload, done](const std::string& error) {
        if (weak.expired()) return;
        if (!error.empty() || !_socket) {
            if (done) done(error.empty() ? "no socket" : error);
            return;
        }
        // Number and payload travel as text, as in protobuf's JSON form: op code 5 becomes "5",
        // and the payload {} becomes "e30=".
        const std::string code = std::to_string(static_cast<int64_t>(opCode));
        engine::Log::Info("Match State sending " + matchId + ":" + code + ":" + payload);
        _socket->Send({{"match_data_send",
                        {{"match_id", matchId}, {"op_code", code}, {"data", protocol::Base64Encode(payload)},
                         {"reliable", true}}}});
        engine::Log::Info("Match State sent " + matchId + ":" + code + ":" + payload);
        // No reply is awaited, so an empty error means the message was handed to the socket, not
        // that the server has it.
        if (done) done("");
    };
    // Unlike JoinMatchAsync this never opens a first socket: without one the refresh does nothing
    // and the step above answers "no socket".
    if (!_isSocketConnected) return RefreshConnectionAsync(send);
    send("");
}

void NakamaConnection::LeaveMatchAsync(const std::string& matchId, NetDone done) {
    // Without a socket no request goes out and `done` gets no error, so only the log shows that
    // the leave was not sent.
    if (!_socket) {
        engine::Log::Error("You should need to open a connection to leave the match");
        if (done) done("");
        return;
    }
    auto weak = WeakSelf();
    auto leave = [this, weak, matchId, done](const std::string& error) {
        if (weak.expired()) return;
        if (!error.empty()) {
            if (done) done(error);
            return;
        }
        _socket->Request({{"match_leave", {{"match_id", matchId}}}}, [matchId, done](NetResult<json> reply) {
            if (reply.Ok()) engine::Log::Info("Left Match " + matchId);
            // The error text is empty after a successful reply, so it can be passed on as it is.
            if (done) done(reply.error);
        });
    };
    if (!_isSocketConnected) return RefreshConnectionAsync(leave);
    leave("");
}

std::optional<NakamaUserInfo> NakamaConnection::GetUserInfo() {
    if (!_session) {
        engine::Log::Error("You need to have session first.");
        return std::nullopt;
    }
    // Both values come from the session, so a new name shows here only after the login that
    // follows UpdateUserName has replaced it.
    return NakamaUserInfo{_session->Username, _session->UserId};
}

void NakamaConnection::UpdateUserName(const std::string& userName, NetDone done) {
    if (!_client || !_session) {
        if (done) done("not logged in");
        return;
    }
    auto weak = WeakSelf();
    const json body = {{"username", userName}, {"display_name", userName}};
    Http("PUT", "/v2/account", body.dump(), false, [this, weak, done](HttpAnswer answer) {
        if (weak.expired()) return;
        if (!answer.error.empty()) {
            if (done) done(ErrorText(answer));
            return;
        }
        // The stored token still names the old account name: the repeated login refreshes it.
        _refreshAtNextLogin = true;
        // The name is already changed on the server at this point, so `done` gets no error even if
        // this login fails; that outcome is told by the login events. The login also builds a new
        // client and a new socket.
        LoginAsync(_config, _deviceId, [done] {
            if (done) done("");
        });
    });
}

} // namespace game
