#pragma once
// One authoritative social match: two seats (humans or a server bot), the state cycle
// Lobby -> MatchStarting -> Match -> MatchResult, scores, shot relay and replays.
//
// The match knows nothing of sockets: it writes finished envelopes (JSON text) to a
// MatchSink through each seat's session handle, and the server calls Update() every few
// milliseconds. A seat outlives its player's presence during Match and MatchResult, so a
// player who leaves keeps their score on the opponent's scoreboard and can take the seat back
// by joining again; in Lobby and MatchStarting a leaving player frees the seat.
#include "server/protocol/GameMessages.h"
#include "server/protocol/WireJson.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace server {

struct MatchConfig {
    double tickRate = 10;
    double matchSeconds = 60;
    double startingSeconds = 5;
    double resultSeconds = 30;
    double lobbyBotSeconds = 15; // 0: never add a bot
    double emptySeconds = 60;    // a match nobody has joined (or everyone left) closes after this
    double shotsPerSecond = 4;
    int32_t shotBurst = 6;
    int32_t pointsPerShot = 3;
    double botMinInterval = 1.3; // seconds between a bot's shots, drawn evenly from this range
    double botMaxInterval = 2.8;
};

// A socket session as a seat holds it: the shard whose hub owns it and its slot there. The
// slot's generation changes when the session closes, so a handle that outlives its session
// finds nothing rather than the slot's next session.
struct SessionHandle {
    uint32_t shard = 0;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

class MatchSink {
  public:
    virtual ~MatchSink() = default;
    virtual void SendToSession(const SessionHandle& session, std::string_view envelope) = 0;
    // A human's points at the end of a match cycle.
    virtual void MatchScored(const std::string& userId, int32_t points) = 0;
    // A warning a player can repeat at will: the sink rate-limits it.
    virtual void Warning(const std::string& text) = 0;
};

class SocialMatch {
  public:
    // Ticks fall on `tickPhase` of TICK_PHASES slots of the tick period, so the registry can
    // spread a shard's matches evenly over its updates.
    static constexpr int TICK_PHASES = 10;
    SocialMatch(std::string id, bool isPublic, const MatchConfig& config, MatchSink& sink, double now,
                uint32_t seed, int tickPhase = 0);

    const std::string& Id() const { return _id; }
    bool IsPublic() const { return _isPublic; }
    protocol::SocialMatchState State() const { return _state; }
    bool Finished() const { return _finished; }
    int TickPhase() const { return _tickPhase; }
    std::string Label() const;

    // Admits `joiner` or returns the reason for refusing. On success `reply` runs first with
    // the presences already there (the joiner excluded), then the join is announced.
    std::optional<std::string> Join(const protocol::Presence& joiner, SessionHandle session, double now,
                                    const std::function<void(const std::vector<protocol::Presence>&)>& reply);
    void Leave(const std::string& sessionId, double now);
    bool HasSession(const std::string& sessionId) const;
    // Presences of everyone present but `sessionId`, in order of arrival.
    std::vector<protocol::Presence> OthersOf(const std::string& sessionId) const;
    // `userId` sits in this public match's lobby, waiting for an opponent.
    bool IsWaitingIn(const std::string& userId) const;
    // A client's match data; the sender must be seated (checked by the caller's lookup).
    void OnData(const std::string& sessionId, int64_t opCode, const std::string& data, double now);
    // Called often (several times per tick period); sends a tick when one is due, on the
    // match's phase, so matches that started together do not all tick in one burst.
    void Update(double now);
    // Until this time Update would change nothing, unless a join, leave or message comes in
    // first: a match under way waits for its next tick, bot shot or end. In the other states
    // (fewer matches, with timers of their own) it is `now`: update every time.
    double NextUpdate(double now) const;

    // A public match in Lobby with a free seat for `userId`, counting other players'
    // reservations; prefers nothing itself (the registry ranks).
    bool IsOpenFor(const std::string& userId, double now) const;
    bool HasWaitingHuman() const;
    void Reserve(const std::string& userId, double now);

  private:
    struct Seat {
        protocol::Presence presence; // sessionId empty while the player is away
        SessionHandle session;       // where this seat's messages go while it is taken
        bool bot = false;
        int32_t score = 0;
        std::vector<protocol::ShootEventArguments> pending; // opponent shots for the next tick
        bool replayAsked = false;
        double shotTokens = 0; // rate limit bucket
        double shotTokensAt = 0;
        bool floodLogged = false;
        bool badShotLogged = false;
        double nextBotShot = 0;

        bool Connected() const { return bot || !presence.sessionId.empty(); }
    };
    struct Reservation {
        std::string userId;
        double until = 0;
    };

    void SetState(protocol::SocialMatchState state, double now);
    double StateSeconds(protocol::SocialMatchState state) const;
    int32_t SecondsLeft(double now) const;
    void StartCycle(double now);
    void EndMatch(double now);
    void AddBot(double now);
    void SendTicks(double now);
    // The first time at or after `t` on this match's phase.
    double OnPhase(double t) const;
    void Shoot(Seat& shooter, const protocol::ShootEventArguments& shot);
    bool TakeShotToken(Seat& seat, double now);
    void HandleShoot(Seat& seat, const std::string& data, double now);
    void HandleReplay(Seat& seat, double now);
    Seat* SeatOfSession(const std::string& sessionId);
    Seat* Opponent(const Seat& seat);
    int ConnectedHumans() const;

    template <class T> std::string MatchData(protocol::OpCode op, const T& message) const;
    // A match_data envelope around `payload`, in one allocation.
    std::string Envelope(protocol::OpCode op, std::string_view payload) const;
    void AppendEnvelope(std::string& out, protocol::OpCode op, std::string_view payload) const;
    std::string PresenceEvent(const protocol::Presence& p, bool join) const;
    void Broadcast(const std::string& envelope, const std::string& exceptSession = {});

    std::string _id;
    std::string _idJson; // the id as a JSON string literal
    bool _isPublic;
    MatchConfig _config;
    MatchSink& _sink;
    std::mt19937 _random;
    protocol::SocialMatchState _state = protocol::SocialMatchState::Lobby;
    double _stateSince = 0;
    double _emptySince = 0; // when the match last had no human present
    double _nextTick = 0;   // when the next S_MatchTick is due
    int _tickPhase;
    bool _finished = false;
    std::vector<Seat> _seats; // in order of arrival, at most two
    std::vector<Reservation> _reservations;
};

} // namespace server
