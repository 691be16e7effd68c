#pragma once
// A data asset holding one parameterless event, never empty (a no-op listener is always
// there), and a trigger volume that only logs what enters it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

#include <string>

namespace game {

class EventVar {
public:
    EventVar() { Clear(); }
    unsigned long long AddListener(std::function<void()> callback) { return Value.Add(std::move(callback)); }
    void RemoveListener(unsigned long long id) { Value.Remove(id); }
    void Invoke() { Value.Invoke(); }
    void Clear() {
        Value.Clear();
        Value.Add([] {});
    }

    engine::Event<> Value;
};

class StringEventTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider&) override { engine::Log::Info("Zento string event trigger"); }

    std::string EventName; // editor label only
};

} // namespace game
