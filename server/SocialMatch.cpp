/*
 * Runs a two-seat match as a state machine driven by time and by client messages. Join, Leave and
 * OnData act at once, while Update moves the timed states on and fires the bot's shots. A shot
 * scores immediately but waits in the opponent's seat until the next tick carries it out. Every
 * state change goes through SetState, which restarts the clock that the countdown and the end of
 * the state are measured from. The caller passes the time in.
 */
#include "server/SocialMatch.h"

#include "engine/core/Log.h"
#include "server/Crypto.h"
#include "server/protocol/Base64.h"

#include <algorithm>
#include <cmath>

namespace server {

using nlohmann::json;
using protocol::OpCode;
using protocol::Presence;
using protocol::SocialMatchState;

namespace {
constexpr size_t SEATS = 2;
constexpr double RESERVATION_SECONDS = 15;
// The bot scores about as often as a practised player.
constexpr double BOT_PERFECT = 0.20;
constexpr double BOT_SUCCESS = 0.35;
} // namespace

// Both timers start at creation, so a match nobody joins is already counting towards emptySeconds.
SocialMatch::SocialMatch(std::string id, bool isPublic, const MatchConfig& config, MatchSink& sink,
                         double now, uint32_t seed, int tickPhase)
    : _id(std::move(id)), _idJson(protocol::Dump(json(_id))), _isPublic(isPublic), _config(config),
      _sink(sink), _random(seed), _stateSince(now), _emptySince(now), _tickPhase(tickPhase) {}

std::string SocialMatch::Label() const {
    return protocol::Dump(json{{"mode", "social"}, {"public", _isPublic}});
}

template <class T> std::string SocialMatch::MatchData(OpCode op, const T& message) const {
    return Envelope(op, protocol::WriteMessage(message));
}

std::string SocialMatch::Envelope(OpCode op, std::string_view payload) const {
    std::string envelope;
    AppendEnvelope(envelope, op, payload);
    return envelope;
}

void SocialMatch::AppendEnvelope(std::string& envelope, OpCode op, std::string_view payload) const {
    // Written by hand: this runs for every tick of every player, and only the payload varies.
    constexpr std::string_view HEAD = R"({"match_data":{"match_id":)";
    constexpr std::string_view OP = R"(,"op_code":")";
    constexpr std::string_view DATA = R"(","data":")";
    constexpr std::string_view TAIL = R"(","reliable":true}})";
    std::string code = std::to_string(int64_t(op));
    // Base64 turns each started group of 3 bytes into 4 characters: 10 bytes give (10 + 2) / 3 = 4
    // groups, so 16 characters.
    envelope.reserve(envelope.size() + HEAD.size() + _idJson.size() + OP.size() + code.size() + DATA.size() +
                     (payload.size() + 2) / 3 * 4 + TAIL.size());
    envelope += HEAD;
    envelope += _idJson;
    envelope += OP;
    envelope += code;
    envelope += DATA;
    protocol::Base64EncodeTo(envelope, payload);
    envelope += TAIL;
}

std::string SocialMatch::PresenceEvent(const Presence& p, bool join) const {
    json event = {{"match_id", _id}};
    event[join ? "joins" : "leaves"] = json::array({protocol::ToWire(p)});
    return protocol::Dump(json{{"match_presence_event", event}});
}

void SocialMatch::Broadcast(const std::string& envelope, const std::string& exceptSession) {
    for (const auto& seat : _seats) {
        // A bot has no socket behind its handle. Because empty session ids are skipped here, the
        // default exceptSession leaves nobody out.
        if (seat.bot || seat.presence.sessionId.empty() || seat.presence.sessionId == exceptSession)
            continue;
        _sink.SendToSession(seat.session, envelope);
    }
}

SocialMatch::Seat* SocialMatch::SeatOfSession(const std::string& sessionId) {
    for (auto& seat : _seats) {
        // An empty id must not match, or it would find the seat of a player who is away.
        if (!seat.bot && !sessionId.empty() && seat.presence.sessionId == sessionId)
            return &seat;
    }
    return nullptr;
}

SocialMatch::Seat* SocialMatch::Opponent(const Seat& seat) {
    for (auto& other : _seats) {
        // Compares addresses, so the argument has to be an element of _seats; for a copy this
        // would return the first seat, perhaps the player's own.
        if (&other != &seat)
            return &other;
    }
    return nullptr;
}

bool SocialMatch::HasSession(const std::string& sessionId) const {
    return const_cast<SocialMatch*>(this)->SeatOfSession(sessionId) != nullptr;
}

std::vector<Presence> SocialMatch::OthersOf(const std::string& sessionId) const {
    std::vector<Presence> out;
    for (const auto& seat : _seats) {
        if (seat.Connected() && seat.presence.sessionId != sessionId)
            out.push_back(seat.presence);
    }
    return out;
}

bool SocialMatch::IsWaitingIn(const std::string& userId) const {
    if (!_isPublic || _finished || _state != SocialMatchState::Lobby)
        return false;
    for (const auto& seat : _seats) {
        if (!seat.bot && seat.Connected() && seat.presence.userId == userId)
            return true;
    }
    return false;
}

int SocialMatch::ConnectedHumans() const {
    int n = 0;
    for (const auto& seat : _seats)
        n += (!seat.bot && seat.Connected()) ? 1 : 0;
    return n;
}

bool SocialMatch::HasWaitingHuman() const {
    return ConnectedHumans() == 1 && _seats.size() == 1;
}

bool SocialMatch::IsOpenFor(const std::string& userId, double now) const {
    if (!_isPublic || _finished || _state != SocialMatchState::Lobby)
        return false;
    size_t taken = _seats.size();
    for (const auto& seat : _seats) {
        if (seat.presence.userId == userId)
            return false; // already there: not a match to search into
    }
    for (const auto& r : _reservations) {
        // Another player's live reservation counts as a seat: with one player seated and one such
        // reservation, taken is 2 and the match is closed to this user. Their own does not count
        // against them.
        if (r.until > now && r.userId != userId)
            ++taken;
    }
    return taken < SEATS;
}

void SocialMatch::Reserve(const std::string& userId, double now) {
    // Removing the user's earlier entry keeps one reservation per user, so reserving again renews
    // the 15 seconds instead of taking a second place.
    std::erase_if(_reservations, [&](const Reservation& r) { return r.until <= now || r.userId == userId; });
    _reservations.push_back({userId, now + RESERVATION_SECONDS});
}

double SocialMatch::StateSeconds(SocialMatchState state) const {
    switch (state) {
    case SocialMatchState::Lobby:
        // The lobby has a length only while a bot is on its way; otherwise it is open-ended, and 0
        // makes SecondsLeft report no countdown.
        return (_isPublic && _config.lobbyBotSeconds > 0 && HasWaitingHuman()) ? _config.lobbyBotSeconds : 0;
    case SocialMatchState::MatchStarting:
        return _config.startingSeconds;
    case SocialMatchState::Match:
        return _config.matchSeconds;
    case SocialMatchState::MatchResult:
        return _config.resultSeconds;
    }
    return 0;
}

int32_t SocialMatch::SecondsLeft(double now) const {
    double left = StateSeconds(_state) - (now - _stateSince);
    // Rounds up, so 4.2 seconds left shows as 5. The small margin keeps a rounding error such as
    // 5.0000000001 from showing as 6.
    return left > 0 ? int32_t(std::ceil(left - 1e-9)) : 0;
}

void SocialMatch::SetState(SocialMatchState state, double now) {
    // Both fields are set before the broadcast because SecondsLeft reads them; the message then
    // carries the full length of the new state.
    _state = state;
    _stateSince = now;
    Broadcast(MatchData(OpCode::S_StateUpdate, protocol::SocialMatchStateMessage{state, SecondsLeft(now)}));
}

std::optional<std::string> SocialMatch::Join(const Presence& joiner, SessionHandle session, double now,
                                             const std::function<void(const std::vector<Presence>&)>& reply) {
    if (_finished)
        return std::string("Match is over");
    Seat* seat = nullptr;
    for (auto& s : _seats) {
        // Looks for the user, not the session, since a player who left has had the session id in
        // their seat cleared.
        if (!s.bot && s.presence.userId == joiner.userId)
            seat = &s;
    }
    if (seat && !seat->presence.sessionId.empty())
        return std::string("Player is already in the match");
    if (!seat) {
        if (_state != SocialMatchState::Lobby)
            return std::string("Match already started");
        if (_seats.size() >= SEATS)
            return std::string("Match is full");
        _seats.push_back(Seat{.presence = joiner, .session = session});
        seat = &_seats.back();
    } else {
        seat->presence = joiner; // the player takes their seat back
        seat->session = session;
    }
    // The seat replaces the reservation; keeping both would make IsOpenFor count this player
    // twice.
    std::erase_if(_reservations, [&](const Reservation& r) { return r.userId == joiner.userId; });

    std::vector<Presence> others;
    for (const auto& s : _seats) {
        if (&s != seat && s.Connected())
            others.push_back(s.presence);
    }
    reply(others);

    engine::Log::Info("match " + _id + ": " + joiner.username + " joined");
    Broadcast(PresenceEvent(joiner, true), joiner.sessionId);
    Broadcast(MatchData(OpCode::S_PlayerJoined,
                        protocol::SocialPlayerUpdateMessage{joiner.userId, joiner.username, ""}));
    protocol::SocialPresenceInfoMessage info;
    for (const auto& s : _seats) {
        if (s.Connected())
            info.presences.push_back({s.presence.userId, s.presence.username, ""});
    }
    Broadcast(MatchData(OpCode::S_SendPresenceInfo, info));

    if (_state == SocialMatchState::Lobby && _seats.size() == SEATS) {
        StartCycle(now);
    } else if (_state == SocialMatchState::Lobby) {
        _stateSince = now; // the bot wait counts from when the first player sat down
        _sink.SendToSession(session, MatchData(OpCode::S_StateUpdate,
                                               protocol::SocialMatchStateMessage{_state, SecondsLeft(now)}));
    } else {
        // Tell the newcomer where the match stands.
        _sink.SendToSession(session, MatchData(OpCode::S_StateUpdate,
                                               protocol::SocialMatchStateMessage{_state, SecondsLeft(now)}));
    }
    return std::nullopt;
}

void SocialMatch::Leave(const std::string& sessionId, double now) {
    Seat* seat = SeatOfSession(sessionId);
    if (!seat)
        return;
    // Copied first: the seat is erased or loses its session id before the announcements that need
    // these values.
    Presence gone = seat->presence;
    if (_state == SocialMatchState::Lobby || _state == SocialMatchState::MatchStarting) {
        // After the erase the pointer no longer refers to the leaver. The MatchResult branch below
        // may still use it because that state takes the other path here.
        _seats.erase(_seats.begin() + (seat - _seats.data()));
    } else {
        // An empty session id is what marks the player as away. Shots queued for them are
        // discarded, since there is nobody to deliver them to.
        seat->presence.sessionId.clear();
        seat->pending.clear();
    }
    engine::Log::Info("match " + _id + ": " + gone.username + " left");
    Broadcast(PresenceEvent(gone, false));
    Broadcast(
        MatchData(OpCode::S_PlayerLeft, protocol::SocialPlayerUpdateMessage{gone.userId, gone.username, ""}));

    // The match closes at once in any state, so the emptySeconds wait in Update is left for one
    // that nobody has joined yet.
    if (ConnectedHumans() == 0) {
        // Nobody left to play for; a bot does not keep a match alive.
        _finished = true;
        return;
    }
    if (_state == SocialMatchState::MatchStarting) {
        std::erase_if(_seats, [](const Seat& s) { return s.bot; });
        SetState(SocialMatchState::Lobby, now);
    } else if (_state == SocialMatchState::Lobby) {
        _stateSince = now; // the bot wait starts again for whoever still waits
    } else if (_state == SocialMatchState::MatchResult) {
        // Marks the leaver as having asked. If the other player already had, the absent seat is
        // removed and that player returns to the lobby.
        HandleReplay(*seat, now); // a departure must not block the other's replay
    }
}

void SocialMatch::StartCycle(double now) {
    // Seats are kept and only their per-cycle data is reset. Each starts with a full shot bucket,
    // and clearing the log flags allows one warning of each kind per cycle.
    for (auto& s : _seats) {
        s.score = 0;
        s.pending.clear();
        s.replayAsked = false;
        s.floodLogged = false;
        s.badShotLogged = false;
        s.shotTokens = _config.shotBurst;
        s.shotTokensAt = now;
    }
    SetState(SocialMatchState::MatchStarting, now);
}

void SocialMatch::AddBot(double now) {
    Seat bot;
    bot.bot = true;
    bot.presence = Presence{NewUuid(), NewUuid(), "Bot_" + RandomLetters(5)};
    _seats.push_back(bot);
    engine::Log::Info("match " + _id + ": bot " + bot.presence.username + " fills the empty seat");
    Broadcast(PresenceEvent(bot.presence, true));
    Broadcast(MatchData(OpCode::S_PlayerJoined,
                        protocol::SocialPlayerUpdateMessage{bot.presence.userId, bot.presence.username, ""}));
    protocol::SocialPresenceInfoMessage info;
    for (const auto& s : _seats)
        info.presences.push_back({s.presence.userId, s.presence.username, ""});
    Broadcast(MatchData(OpCode::S_SendPresenceInfo, info));
    StartCycle(now);
}

void SocialMatch::Shoot(Seat& shooter, const protocol::ShootEventArguments& shot) {
    if (shot.Scores())
        shooter.score += _config.pointsPerShot;
    Seat* other = Opponent(shooter);
    // Only connected humans get a queue, because SendTicks does not empty that of a bot or an
    // absent player and it would keep growing.
    if (other && !other->bot && other->Connected())
        other->pending.push_back(shot);
}

bool SocialMatch::TakeShotToken(Seat& seat, double now) {
    // A token bucket: elapsed time adds tokens up to shotBurst, and a shot costs one. With the
    // defaults of 4 per second and a burst of 6, an empty bucket allows a shot after 0.25 seconds
    // and is full after 1.5.
    seat.shotTokens = std::min<double>(_config.shotBurst,
                                       seat.shotTokens + (now - seat.shotTokensAt) * _config.shotsPerSecond);
    // Stamped even when the shot is refused, or the same stretch of time would be credited again
    // on the next call.
    seat.shotTokensAt = now;
    if (seat.shotTokens < 1)
        return false;
    seat.shotTokens -= 1;
    return true;
}

void SocialMatch::HandleShoot(Seat& seat, const std::string& data, double now) {
    if (_state != SocialMatchState::Match)
        return; // shots before the whistle or after it do not count
    auto shot = protocol::ParseMessage<protocol::ShootEventArguments>(data);
    if (!shot) {
        if (!seat.badShotLogged)
            _sink.Warning("match " + _id + ": malformed shot from " + seat.presence.username + " dropped");
        seat.badShotLogged = true;
        return;
    }
    if (!TakeShotToken(seat, now)) {
        if (!seat.floodLogged)
            _sink.Warning("match " + _id + ": shot flood from " + seat.presence.username + ", dropping shots");
        seat.floodLogged = true;
        return;
    }
    shot->eventId = protocol::EventId::ScoreBoardUpdate;
    Shoot(seat, *shot);
}

void SocialMatch::HandleReplay(Seat& seat, double now) {
    if (_state != SocialMatchState::MatchResult)
        return;
    seat.replayAsked = true;
    // Bots and absent players are not waited for, so one human facing a bot can restart alone.
    for (const auto& s : _seats) {
        if (!s.bot && s.Connected() && !s.replayAsked)
            return;
    }
    // Everyone present asked: a new cycle with whoever is still here.
    std::erase_if(_seats, [](const Seat& s) { return !s.Connected(); });
    // The erase may have shifted the seats, so the seat parameter is not used from here on. A bot
    // counts as present: replaying against one goes straight into a new cycle, while a human whose
    // opponent has gone returns to the lobby.
    if (_seats.size() == SEATS) {
        StartCycle(now);
    } else {
        std::erase_if(_seats, [](const Seat& s) { return s.bot; });
        SetState(SocialMatchState::Lobby, now);
    }
}

void SocialMatch::OnData(const std::string& sessionId, int64_t opCode, const std::string& data, double now) {
    Seat* seat = SeatOfSession(sessionId);
    if (!seat)
        return;
    if (opCode == int64_t(OpCode::C_Shoot)) {
        HandleShoot(*seat, data, now);
    } else if (opCode == int64_t(OpCode::C_PlayerReplay)) {
        HandleReplay(*seat, now);
    } else {
        // Identical text for every bad op code, so a client cycling through them is one line.
        _sink.Warning("match " + _id + ": " + seat->presence.username +
                      " sent op codes that are not client op codes; dropped");
    }
}

void SocialMatch::SendTicks(double now) {
    float remaining = float(std::max(0.0, _config.matchSeconds - (now - _stateSince)));
    std::string remainingText = protocol::RemainingTimeText(remaining);
    // Reused by every tick this thread writes: a tick allocates nothing of its own.
    static thread_local std::string payload;
    static thread_local std::string envelope;
    for (auto& seat : _seats) {
        if (seat.bot || !seat.Connected())
            continue;
        Seat* other = Opponent(seat);
        protocol::SocialTickMessage tick;
        tick.homeScore = seat.score;
        tick.awayScore = other ? other->score : 0;
        tick.remainingTime = remaining;
        // The shots go out once: they are moved into the tick, and the clear makes sure the queue
        // is empty, which a moved-from vector does not promise.
        tick.shoots = std::move(seat.pending);
        seat.pending.clear();
        payload.clear();
        protocol::AppendMessage(payload, tick, remainingText);
        envelope.clear();
        AppendEnvelope(envelope, OpCode::S_MatchTick, payload);
        _sink.SendToSession(seat.session, envelope);
    }
}

// Phase times are offset + n * period. At 10 ticks per second and phase 3 the offset is 0.03, so t
// = 5.05 lies 50.2 periods after it, which rounds up to 51 and gives 5.13.
double SocialMatch::OnPhase(double t) const {
    double period = 1.0 / _config.tickRate;
    double offset = period * _tickPhase / TICK_PHASES;
    // The margin keeps a time already on the phase from rounding a whole period on.
    return offset + std::ceil((t - offset) / period - 1e-6) * period;
}

void SocialMatch::EndMatch(double now) {
    SendTicks(now); // the last tick carries the final scores and any shots still queued
    for (const auto& seat : _seats) {
        // Players who are away still have their seat, so their points are reported too.
        if (!seat.bot)
            _sink.MatchScored(seat.presence.userId, seat.score);
    }
    SetState(SocialMatchState::MatchResult, now);
}

void SocialMatch::Update(double now) {
    if (_finished)
        return;
    // Cleared first, since the lobby check below treats a non-empty list as somebody on the way.
    std::erase_if(_reservations, [&](const Reservation& r) { return r.until <= now; });
    double elapsed = now - _stateSince;
    switch (_state) {
    case SocialMatchState::Lobby:
        if (ConnectedHumans() == 0) {
            if (_reservations.empty() && now - _emptySince >= _config.emptySeconds)
                _finished = true;
            return;
        }
        _emptySince = now;
        if (_isPublic && _config.lobbyBotSeconds > 0 && HasWaitingHuman() &&
            elapsed >= _config.lobbyBotSeconds) {
            AddBot(now);
        }
        return;
    case SocialMatchState::MatchStarting:
        if (elapsed >= _config.startingSeconds) {
            SetState(SocialMatchState::Match, now);
            // The first tick comes at least one period after the start: at 10 ticks per second,
            // between 0.1 and about 0.2 seconds later, depending on the phase.
            _nextTick = OnPhase(now + 1.0 / _config.tickRate);
            std::uniform_real_distribution<double> first(_config.botMinInterval, _config.botMaxInterval);
            for (auto& s : _seats)
                s.nextBotShot = now + first(_random);
        }
        return;
    case SocialMatchState::Match:
        // Bots shoot before the end check, so a shot due in the last update still counts and goes
        // out with the final tick. The next is timed from now, so shots missed in a stall are not
        // made up.
        for (auto& seat : _seats) {
            if (!seat.bot || now < seat.nextBotShot)
                continue;
            std::uniform_real_distribution<double> unit(0, 1);
            double roll = unit(_random);
            protocol::ShootEventArguments shot;
            // One roll picks all three outcomes: below 0.20 is PERFECT, from there to 0.55
            // SUCCESS, and the remaining 45 percent FAIL.
            shot.type = roll < BOT_PERFECT                 ? protocol::HitType::PERFECT
                        : roll < BOT_PERFECT + BOT_SUCCESS ? protocol::HitType::SUCCESS
                                                           : protocol::HitType::FAIL;
            shot.hitPoint = protocol::HitId(
                std::uniform_int_distribution<int32_t>(0, protocol::HIT_ID_COUNT - 1)(_random));
            Shoot(seat, shot);
            seat.nextBotShot = now + std::uniform_real_distribution<double>(_config.botMinInterval,
                                                                            _config.botMaxInterval)(_random);
        }
        // The end is tested before the tick because EndMatch sends a tick itself, so the last
        // update sends one and not two.
        if (elapsed >= _config.matchSeconds) {
            EndMatch(now);
        } else if (now >= _nextTick) {
            SendTicks(now);
            // Keep the phase, and after a stall tick once rather than in a burst: a late tick
            // is followed by the first on-phase one at least half a period later. Restarting
            // the rhythm at `now` instead would gather every late match onto one phase.
            double period = 1.0 / _config.tickRate;
            // With a period of 0.1 and a tick due at 5.13, running at 5.135 gives 5.23. After a
            // stall until 5.40 the larger value is 5.35, plus 0.1 is 5.45, and the next time on
            // phase 3 is 5.53.
            _nextTick = OnPhase(std::max(_nextTick, now - period / 2) + period);
        }
        return;
    case SocialMatchState::MatchResult:
        if (elapsed >= _config.resultSeconds) {
            engine::Log::Info("match " + _id + ": no replay asked; match closed");
            _finished = true;
        }
        return;
    }
}

double SocialMatch::NextUpdate(double now) const {
    if (_finished || _state != SocialMatchState::Match)
        return now;
    // The end is considered separately because the next tick may fall later than it.
    double due = std::min(_nextTick, _stateSince + _config.matchSeconds);
    for (const auto& seat : _seats) {
        if (seat.bot)
            due = std::min(due, seat.nextBotShot);
    }
    return due;
}

} // namespace server
