#pragma once
// A multicast event: handlers run in the order they were added; a handler may remove
// itself or others during an invocation (removed ones are skipped), and handlers added
// during an invocation first run on the next one. Connection is an RAII handle that
// removes its handler when it goes out of scope, safe even after the event is gone.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<void> state, void (*remove)(void*, unsigned long long), unsigned long long id)
        : _state(std::move(state)), _remove(remove), _id(id) {}
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _state = std::move(other._state);
            _remove = other._remove;
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto state = _state.lock(); state && _id) _remove(state.get(), _id);
        _id = 0;
        _state.reset();
    }
    bool Connected() const { return _id != 0 && !_state.expired(); }

private:
    std::weak_ptr<void> _state;
    void (*_remove)(void*, unsigned long long) = nullptr;
    unsigned long long _id = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns an id for Remove(); use Connect() for an RAII handle instead.
    unsigned long long Add(Handler handler) {
        const unsigned long long id = ++_state->nextId;
        _state->slots.push_back({id, std::move(handler), true});
        return id;
    }
    [[nodiscard]] Connection Connect(Handler handler) {
        return Connection(_state, &RemoveFrom, Add(std::move(handler)));
    }
    void Remove(unsigned long long id) { RemoveFrom(_state.get(), id); }
    void Clear() {
        for (auto& slot : _state->slots) slot.alive = false;
        Compact(*_state);
    }
    size_t Count() const {
        size_t n = 0;
        for (const auto& slot : _state->slots) n += slot.alive ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        auto state = _state; // survives the event being destroyed by a handler
        const size_t count = state->slots.size();
        ++state->depth;
        for (size_t i = 0; i < count; ++i) {
            if (!state->slots[i].alive) continue;
            Handler handler = state->slots[i].handler; // the slot vector may grow meanwhile
            handler(args...);
        }
        if (--state->depth == 0) Compact(*state);
    }

private:
    struct Slot {
        unsigned long long id;
        Handler handler;
        bool alive;
    };
    struct State {
        std::vector<Slot> slots;
        unsigned long long nextId = 0;
        int depth = 0;
    };

    static void RemoveFrom(void* raw, unsigned long long id) {
        auto* state = static_cast<State*>(raw);
        for (auto& slot : state->slots)
            if (slot.id == id) slot.alive = false;
        Compact(*state);
    }
    static void Compact(State& state) {
        if (state.depth > 0) return;
        std::erase_if(state.slots, [](const Slot& s) { return !s.alive; });
    }

    std::shared_ptr<State> _state;
};

} // namespace engine
