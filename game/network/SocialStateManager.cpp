/*
 * Looks after the player's seat in an online match: finding it, joining, sending, leaving and
 * coming back after a dropped connection. Decoded server messages update the match info or the
 * record first and are then raised as events. Two things end a match from this side when the
 * server fails: too long a silence, seen in Update, and running out of re-connect attempts. The
 * _join number ties waiting retries to the seat they were started for; joining and leaving both
 * raise it, which makes older ones give up.
 */
#include "game/network/SocialStateManager.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Preferences.h"
#include "game/network/ZentoNetworkManager.h"
#include "game/network/ZentoRPC.h"

#include <algorithm>

namespace game {

namespace {

bool Blank(const std::string& text) {
    // An empty text counts as blank, since all_of over nothing is true. The unsigned char keeps
    // isspace defined for bytes above 127.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// The server's record, only when it carries the fields that give it a meaning: a message that
// defaults them all (any unrelated object) is as malformed as one that does not parse.
template <typename T>
std::optional<T> ParseStrict(const std::string& text, std::initializer_list<const char*> required) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    for (const char* key : required)
        if (!json.contains(key)) return std::nullopt;
    T out;
    if (!protocol::FromJson(json, out)) return std::nullopt;
    return out;
}

// Every failure of an online call ends here: one log line, and the caller goes on without.
void LogFailure(const std::string& what, const std::string& error) {
    // An empty error means success, so callers can pass the error on without testing it.
    if (!error.empty()) engine::Log::Error(what + ": " + error);
}

} // namespace

void SocialStateManager::Init(ZentoNetworkManager& unm) {
    _isTestingEnabled = false;
    _nakamaConnection = unm.GetConnection();
    _matchInfo.reset();
    if (!_nakamaConnection) return;
    _loginSuccess = _nakamaConnection->GetEvents().OnLoginSuccess.Connect([this] { FetchEventInfo(); });
}

void SocialStateManager::FetchEventInfo() {
    if (!_nakamaConnection) return;
    auto weak = WeakSelf();
    _nakamaConnection->SendRpcTextAsync(ZentoRPC::GET_ACTIVE_EVENT, "{}", [this, weak](NetResult<std::string> answer) {
        // The answer may come after this object is gone, so nothing of it may be touched before
        // this test.
        if (weak.expired()) return;
        LogFailure("RPC get_active_event", answer.error);
        _eventInfoMessage = answer.value ? protocol::ParseMessage<protocol::SocialEventInfoMessage>(*answer.value)
                                         : std::nullopt;
        if (!_eventInfoMessage) {
            engine::Log::Error("Event Info NULL");
            return;
        }
        // 90 seconds left means the next fetch comes 90 seconds later; a negative time is raised
        // to 0. A failed fetch has returned above and plans no next one.
        const float wait = static_cast<float>(std::max(0, _eventInfoMessage->remainingTime));
        // The pointer and the seconds are parameters and not captures: a coroutine copies its
        // parameters into its frame, while captures would die with this temporary lambda before
        // the wait is over.
        StartRoutine([](SocialStateManager* self, float seconds) -> engine::Routine {
            co_await engine::WaitSecondsRealtime{seconds};
            self->FetchEventInfo();
        }(this, wait));
    });
}

void SocialStateManager::FindMatch(const char* rpc, const char* logLine, NetCompletion<StringMap> done) {
    engine::Log::Info(logLine);
    if (!_nakamaConnection) return done(NetResult<StringMap>{std::nullopt, ""});
    _nakamaConnection->SendRpcAsync(rpc, "{}", [rpc, done](NetResult<StringMap> answer) {
        LogFailure(std::string("RPC ") + rpc, answer.error);
        // Only decides the log line. The answer goes on unchanged, so the caller has to look for
        // "matchId" itself.
        const bool found = answer.value && answer.value->count("matchId") && !Blank(answer.value->at("matchId"));
        if (!found) engine::Log::Info("Match not found");
        done(NetResult<StringMap>{answer.value, answer.error});
    });
}

void SocialStateManager::SearchForMatchAsync(NetCompletion<StringMap> done) {
    FindMatch(ZentoRPC::GET_MATCH, "Searching for a match", std::move(done));
}

void SocialStateManager::CreatePrivateMatch(NetCompletion<StringMap> done) {
    FindMatch(ZentoRPC::CREATE_PRIVATE_MATCH, "Creating Match", std::move(done));
}

void SocialStateManager::JoinMatchAsync(const StringMap& metaData, const std::string& matchID, NetDone done) {
    // Set before the join is sent, because OnReceivedMatchState ignores messages while there is no
    // match info. The listener is connected before the call too, so early messages are not missed.
    _matchInfo.emplace(matchID);
    if (matchID.empty() || !_nakamaConnection) {
        if (done) done("");
        return;
    }
    if (!_isTestingEnabled)
        _receivedMatchState = _nakamaConnection->GetEvents().OnReceivedMatchState.Connect(
            [this](const ReceivedMatchState& message) { OnReceivedMatchState(message); });
    auto weak = WeakSelf();
    _nakamaConnection->JoinMatchAsync(matchID, metaData, [this, weak, done](NetResult<JoinedMatch> joined) {
        if (weak.expired()) return;
        if (!joined.Ok() || !joined.value) {
            LogFailure("join", joined.error.empty() ? "no match" : joined.error);
            if (done) done(joined.error.empty() ? "no match" : joined.error);
            return;
        }
        _matchInfo.emplace(*joined.value);
        // Connected only after the join, since OnDisconnected takes a seat back and there is none
        // before.
        _disconnected = _nakamaConnection->GetEvents().OnDisconnected.Connect([this] { OnDisconnected(); });
        _joined = true;
        _reconnecting = false;
        _silentSeconds = 0.0f;
        ++_join;
        if (done) done("");
    });
}

void SocialStateManager::SendMatchStateAsync(ZentoOpCode opCode, const std::string& payload, NetDone done) {
    // A left or given-up match gets nothing more (training shots would reach it otherwise).
    if (!_joined || !_matchInfo || _matchInfo->GetMatchId().empty() || !_nakamaConnection) {
        if (done) done("");
        return;
    }
    _nakamaConnection->SendMatchStateAsync(_matchInfo->GetMatchId(), opCode, payload, [done](const std::string& error) {
        LogFailure("send match state", error);
        // The error was logged above; done gets an empty text either way, so a failed send does
        // not stop the caller.
        if (done) done("");
    });
}

void SocialStateManager::LeaveMatchAsync(NetDone done) {
    if (!_joined || !_matchInfo || _matchInfo->GetMatchId().empty() || !_nakamaConnection) {
        if (done) done("");
        return;
    }
    // Listening stops before the server answers, so no later message reaches the game. The match
    // info is kept, as its id is still needed for the call below.
    StopListening();
    m_socialStateEvents.ResetMatchEvents();
    _nakamaConnection->LeaveMatchAsync(_matchInfo->GetMatchId(), [done](const std::string& error) {
        LogFailure("leave match", error);
        if (done) done("");
    });
}

void SocialStateManager::StopListening() {
    _receivedMatchState.Disconnect();
    _disconnected.Disconnect();
    _joined = false;
    _reconnecting = false;
    // A retry started under number 4 finds 5 after this and stops, so a match that was left is not
    // joined again.
    ++_join;
}

void SocialStateManager::Update() {
    // Silence counts only while the match is being played; in the other states it goes back to 0.
    // Unscaled time keeps a slowed game clock from stretching the limit. The count goes on during
    // a re-connect, so silence can end the match before the attempts run out.
    const bool playing = _joined && _matchInfo && _matchInfo->GetMatchState() == SocialMatchState::Match;
    _silentSeconds = playing ? _silentSeconds + GetRuntime().GetTime().UnscaledDeltaTime() : 0.0f;
    if (_silentSeconds > MATCH_SILENCE_SECONDS) LoseConnection("the game server stopped answering");
}

// A closed socket in a match: re-open it and take the seat back, waiting longer after each
// failure; a server that stays away ends the match here instead of leaving the game waiting.
void SocialStateManager::OnDisconnected() {
    // A second drop while a retry chain runs must not start another one beside it.
    if (!_nakamaConnection || !_joined || _reconnecting) return;
    _reconnecting = true;
    Reconnect(0, _join);
}

void SocialStateManager::Reconnect(size_t attempt, uint64_t join) {
    if (join != _join) return;
    // Has to come before the routine, which uses attempt as an index. With three waits, attempts
    // 0, 1 and 2 would be made and 3 would give up.
    if (attempt >= RECONNECT_WAITS.size()) return LoseConnection("the game server went away");
    StartRoutine([](SocialStateManager* self, size_t attempt, uint64_t join) -> engine::Routine {
        co_await engine::WaitSecondsRealtime{RECONNECT_WAITS[attempt]};
        self->TryReconnect(attempt, join);
    }(this, attempt, join));
}

void SocialStateManager::TryReconnect(size_t attempt, uint64_t join) {
    // The match may have been left during the wait.
    if (join != _join || !_matchInfo) return;
    auto weak = WeakSelf();
    _nakamaConnection->RefreshConnectionAsync([this, weak, attempt, join](const std::string& error) {
        // weak comes first, because reading _join already needs a living object.
        if (weak.expired() || join != _join) return;
        if (!error.empty()) {
            LogFailure("re-connect", error);
            return Reconnect(attempt + 1, join);
        }
        const std::string id = _matchInfo->GetMatchId();
        // Goes straight to the connection: this class's own JoinMatchAsync would replace the match
        // info and raise _join, which ends the retry chain.
        _nakamaConnection->JoinMatchAsync(id, {}, [this, weak, attempt, join, id](NetResult<JoinedMatch> joined) {
            if (weak.expired() || join != _join) return;
            if (!joined.Ok()) {
                LogFailure("re-join", joined.error);
                return Reconnect(attempt + 1, join);
            }
            _reconnecting = false;
            _silentSeconds = 0.0f;
            engine::Log::Info("online: back in match " + id);
        });
    });
}

void SocialStateManager::LoseConnection(const std::string& why) {
    // Silence and failed retries can both lead here; the first one clears _joined, so the loss is
    // reported once.
    if (!_joined) return;
    const SocialMatchState state = _matchInfo ? _matchInfo->GetMatchState() : SocialMatchState::Lobby;
    // A loss while waiting in the lobby or after the result is not an abandoned match.
    if (state == SocialMatchState::MatchStarting || state == SocialMatchState::Match) ++_record.abandoned;
    engine::Log::Warning("online: " + why + "; the match is given up");
    StopListening();
    m_socialStateEvents.TriggerConnectionLost(why);
    m_socialStateEvents.ResetMatchEvents();
}

void SocialStateManager::OnReceivedMatchState(const ReceivedMatchState& message) {
    engine::Log::Info("match state received " + std::to_string(message.OpCode) + ":" + message.State.substr(0, 300));
    if (!_matchInfo) return;
    // Any message shows that the server is alive, even one dropped below as malformed.
    _silentSeconds = 0.0f;
    switch (message.OpCode) {
    case static_cast<int64_t>(ZentoOpCode::S_StateUpdate): HandleSocialStateUpdate(message); break;
    case static_cast<int64_t>(ZentoOpCode::S_PlayerJoined):
    case static_cast<int64_t>(ZentoOpCode::S_PlayerLeft): {
        auto update = ParseStrict<SocialPlayerUpdateMessage>(message.State, {"userId"});
        if (!update || update->userId.empty()) {
            engine::Log::Warning("network: dropped a malformed player message");
            return;
        }
        if (message.OpCode == static_cast<int64_t>(ZentoOpCode::S_PlayerJoined)) {
            // The match info is updated before the event, so listeners find it up to date.
            _matchInfo->OnPlayerJoined(*update);
            m_socialStateEvents.TriggerPlayerJoined(*update);
        } else {
            _matchInfo->OnPlayerLeft(*update);
            m_socialStateEvents.TriggerPlayerLeft(*update);
        }
        break;
    }
    case static_cast<int64_t>(ZentoOpCode::S_MatchTick): {
        auto tick = ParseStrict<SocialTickMessage>(message.State, {"homeScore", "awayScore"});
        if (!tick) {
            engine::Log::Warning("network: dropped a malformed match tick");
            return;
        }
        // Kept for later: the win count and the end panel both read the final score from here.
        _record.lastTick = *tick;
        m_socialStateEvents.TriggerMatchTick(*tick);
        break;
    }
    default: break; // presence info and anything newer: logged above only
    }
}

void SocialStateManager::HandleSocialStateUpdate(const ReceivedMatchState& message) {
    auto state = ParseStrict<SocialMatchStateMessage>(message.State, {"matchState"});
    if (!state) {
        engine::Log::Warning("network: dropped a malformed match state message");
        return;
    }
    // Worked out before UpdateMatchState takes in the new state; a second MatchResult message then
    // counts no second match.
    const bool ends = state->matchState == SocialMatchState::MatchResult && _matchInfo->GetMatchState() != state->matchState;
    _matchInfo->UpdateMatchState(state->matchState, GetRuntime().GetService<engine::Preferences>());
    if (ends) {
        ++_record.matchesPlayed;
        // The home score is taken as the player's own: 2 to 1 counts as won, 1 to 2 as lost. With
        // no tick received both are 0.
        const int home = _record.lastTick ? _record.lastTick->homeScore : 0;
        const int away = _record.lastTick ? _record.lastTick->awayScore : 0;
        (home < away ? _record.lost : _record.won) += 1; // a tie is not a loss, as in the league
    }
    m_socialStateEvents.TriggerMatchStateUpdate(state->matchState, *state);
    switch (state->matchState) {
    case SocialMatchState::Lobby: m_socialStateEvents.TriggerMatchStateLobby(state->matchState, *state); break;
    case SocialMatchState::MatchStarting:
        m_socialStateEvents.TriggerMatchStateMatchStarting(state->matchState, *state);
        break;
    case SocialMatchState::Match: m_socialStateEvents.TriggerMatchStateMatch(state->matchState, *state); break;
    case SocialMatchState::MatchResult:
        m_socialStateEvents.TriggerMatchStateMatchStateResults(state->matchState, *state);
        break;
    }
}

} // namespace game
