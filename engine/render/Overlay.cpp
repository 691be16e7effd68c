#include "engine/render/Overlay.h"

#include <algorithm>

namespace engine {

OverlayConnection::OverlayConnection(OverlayConnection&& other) noexcept : _slot(std::move(other._slot)) {
    other._slot.reset();
}

OverlayConnection& OverlayConnection::operator=(OverlayConnection&& other) noexcept {
    if (this != &other) {
        Reset();
        _slot = std::move(other._slot);
        other._slot.reset();
    }
    return *this;
}

void OverlayConnection::Reset() {
    if (auto slot = _slot.lock()) {
        // Only mark it: the drawer may be the one running right now.
        slot->removed = true;
    }
    _slot.reset();
}

bool OverlayConnection::Connected() const {
    auto slot = _slot.lock();
    return slot && !slot->removed;
}

OverlayConnection OverlayRegistry::AddOverlayDrawer(OverlayDrawer drawer, int order) {
    auto slot = std::make_shared<OverlayConnection::Slot>();
    slot->drawer = std::move(drawer);
    slot->order = order;
    slot->sequence = _nextSequence++;
    // Keep sorted by (order, sequence) so drawing is a plain walk.
    auto at = std::upper_bound(_slots.begin(), _slots.end(), slot, [](const auto& a, const auto& b) {
        return a->order != b->order ? a->order < b->order : a->sequence < b->sequence;
    });
    _slots.insert(at, slot);
    OverlayConnection connection;
    connection._slot = slot;
    return connection;
}

std::size_t OverlayRegistry::OverlayCount() const {
    return static_cast<std::size_t>(
        std::count_if(_slots.begin(), _slots.end(), [](const auto& s) { return !s->removed; }));
}

void OverlayRegistry::DrawOverlays(UiBatch& batch, const OverlayContext& context) {
    std::erase_if(_slots, [](const auto& s) { return s->removed; });
    // A drawer may add or remove drawers while running: walk a snapshot.
    const auto snapshot = _slots;
    for (const auto& slot : snapshot) {
        if (!slot->removed && slot->drawer)
            slot->drawer(batch, context);
    }
}

} // namespace engine
