#pragma once
// The global event bus, keyed by EventId. It carries the scoreboard, the match clock and
// the shots exchanged with a remote opponent: messages whose sender and receiver do not
// know each other. Observers run in REVERSE order of subscription (last one first).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

enum class EventId : int32_t {
    ScoreBoardUpdate = 0,     // ScoreEventArguments
    ScoreBoardTimeUpdate = 1, // FloatEventArguments
    PlayerShoot = 2,          // ShootEventArguments
    OpponentShoot = 3,        // ShootEventArguments
};

const char* ToString(EventId id);

enum class HitType : int32_t { PERFECT = 0, SUCCESS = 1, FAIL = 2 };

// One per target point of the basket: Hit1 = 0 ... Hit20 = 19.
enum class HitId : int32_t {
    Hit1 = 0, Hit2, Hit3, Hit4, Hit5, Hit6, Hit7, Hit8, Hit9, Hit10,
    Hit11, Hit12, Hit13, Hit14, Hit15, Hit16, Hit17, Hit18, Hit19, Hit20
};
constexpr int HIT_ID_COUNT = 20;

struct EventArguments {
    virtual ~EventArguments() = default;
    game::EventId EventId{}; // never set by senders on the bus; listeners go by the bus key
};

struct DefaultEventArguments : EventArguments {
    explicit DefaultEventArguments(game::EventId id) { EventId = id; }
};

struct IntEventArguments : EventArguments {
    explicit IntEventArguments(int32_t value) : Value(value) {}
    int32_t Value;
};

struct FloatEventArguments : EventArguments {
    explicit FloatEventArguments(float value) : Value(value) {}
    float Value;
};

struct ScoreEventArguments : EventArguments {
    ScoreEventArguments(int32_t left, int32_t right) : LeftValue(left), RightValue(right) {}
    int32_t LeftValue;
    int32_t RightValue;
};

struct ShootEventArguments : EventArguments {
    HitType type{};
    HitId hitPoint{};
};

struct StringEventArguments : EventArguments {
    StringEventArguments() = default;
    explicit StringEventArguments(std::string value) : Value(std::move(value)) {}
    std::string Value;
};

// An observer is identified by the token it was added with, so the same callback may be
// subscribed more than once and removed one occurrence at a time.
using EventObserver = std::shared_ptr<std::function<void(EventArguments&)>>;

inline EventObserver MakeObserver(std::function<void(EventArguments&)> callback) {
    return std::make_shared<std::function<void(EventArguments&)>>(std::move(callback));
}

class Event {
public:
    void AddObserver(const EventObserver& observer) { _observers.push_back(observer); }
    void RemoveObserver(const EventObserver& observer);
    void Invoke(EventArguments& args);
    size_t Count() const { return _observers.size(); }

private:
    std::vector<EventObserver> _observers;
};

class EventSystemManager {
public:
    EventSystemManager() = delete;

    static void RegisterEvent(EventId id);
    static void ListenEvent(EventId id, const EventObserver& observer);
    static void RemoveListener(EventId id, const EventObserver& observer);
    static void InvokeEvent(EventId id, EventArguments& args);
    static void Init();
    static bool HasEntry(EventId id);

private:
    static std::map<EventId, Event>& Events();
};

} // namespace game
