/*
 * Keeps one observer list per event id in a shared map. Listening creates the entry on demand,
 * while invoking or removing on an id without an entry does nothing.
 */
#include "game/core/EventSystemManager.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace game {

const char* ToString(EventId id) {
    switch (id) {
    case EventId::ScoreBoardUpdate: return "ScoreBoardUpdate";
    case EventId::ScoreBoardTimeUpdate: return "ScoreBoardTimeUpdate";
    case EventId::PlayerShoot: return "PlayerShoot";
    case EventId::OpponentShoot: return "OpponentShoot";
    }
    return "Unknown";
}

void Event::RemoveObserver(const EventObserver& observer) {
    // Compares shared pointers, not callbacks, and erases the first match only; an unknown token
    // is ignored.
    auto it = std::find(_observers.begin(), _observers.end(), observer);
    if (it != _observers.end()) _observers.erase(it);
}

void Event::Invoke(EventArguments& args) {
    const int n = static_cast<int>(_observers.size());
    // With three observers, index 2 runs first. If it removes itself and index 1, the size drops
    // to 1, so index 1 is skipped and index 0 still runs.
    for (int i = n - 1; i >= 0; --i) {
        // The list is read again each step: an observer may have removed itself or others.
        if (i >= static_cast<int>(_observers.size())) continue;
        // The copied shared pointer keeps the callback alive even if it removes itself while
        // running.
        EventObserver observer = _observers[static_cast<size_t>(i)];
        if (observer && *observer) (*observer)(args);
    }
}

std::map<EventId, Event>& EventSystemManager::Events() {
    static std::map<EventId, Event> events;
    return events;
}

// An existing entry keeps its observers, so registering twice is harmless.
void EventSystemManager::RegisterEvent(EventId id) { Events().try_emplace(id); }

void EventSystemManager::ListenEvent(EventId id, const EventObserver& observer) {
    RegisterEvent(id);
    Events()[id].AddObserver(observer);
}

void EventSystemManager::RemoveListener(EventId id, const EventObserver& observer) {
    auto it = Events().find(id);
    if (it != Events().end()) it->second.RemoveObserver(observer);
}

void EventSystemManager::InvokeEvent(EventId id, EventArguments& args) {
    auto it = Events().find(id);
    if (it == Events().end()) return;
    it->second.Invoke(args);
    engine::Log::Info(std::string("[EVENT] ") + ToString(id) + " Event Invoked");
}

void EventSystemManager::Init() { Events().clear(); }

bool EventSystemManager::HasEntry(EventId id) { return Events().count(id) > 0; }

} // namespace game
