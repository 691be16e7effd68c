#pragma once
// Overlay drawers: code that draws after the 3D scene each frame (the UI's canvases, debug
// tools). The Renderer system (Renderer.h) derives from OverlayRegistry; headless runs have no
// Renderer, so a UI system that finds none simply draws nothing.
//
//   auto* renderer = runtime.GetSystem<engine::Renderer>();
//   if (renderer) _overlay = renderer->AddOverlayDrawer(
//       [this](engine::UiBatch& batch, const engine::OverlayContext& ctx) { DrawCanvases(batch, ctx); },
//       /*order*/ 0);
//
// Drawers run in ascending order (ties: registration order). The connection removes the drawer
// when destroyed or reset, so a system cannot be called after it went away.
#include <functional>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace engine {

class UiBatch;

struct OverlayContext {
    glm::ivec2 targetSize{0}; // pixels of the frame being drawn (render scale applied)
    glm::ivec2 screenSize{0}; // window size in pixels (what input positions use)
    bool hasCamera = false;   // false: no active camera this frame (matrices are identity)
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f}; // world -> clip of the camera the scene was drawn with
};

using OverlayDrawer = std::function<void(UiBatch& batch, const OverlayContext& context)>;

class OverlayRegistry;

// Move-only handle; destroying it removes the drawer. Safe if the registry died first.
class OverlayConnection {
  public:
    OverlayConnection() = default;
    ~OverlayConnection() { Reset(); }
    OverlayConnection(OverlayConnection&& other) noexcept;
    OverlayConnection& operator=(OverlayConnection&& other) noexcept;
    OverlayConnection(const OverlayConnection&) = delete;
    OverlayConnection& operator=(const OverlayConnection&) = delete;
    void Reset();
    bool Connected() const;

  private:
    friend class OverlayRegistry;
    struct Slot;
    std::weak_ptr<Slot> _slot;
};

class OverlayRegistry {
  public:
    OverlayRegistry() = default;
    virtual ~OverlayRegistry() = default;
    OverlayRegistry(const OverlayRegistry&) = delete;
    OverlayRegistry& operator=(const OverlayRegistry&) = delete;

    [[nodiscard]] OverlayConnection AddOverlayDrawer(OverlayDrawer drawer, int order = 0);
    std::size_t OverlayCount() const;

    // Runs every live drawer in order (used by the Renderer; tests call it directly).
    void DrawOverlays(UiBatch& batch, const OverlayContext& context);

  private:
    std::vector<std::shared_ptr<OverlayConnection::Slot>> _slots;
    long long _nextSequence = 0;
};

struct OverlayConnection::Slot {
    OverlayDrawer drawer;
    int order = 0;
    long long sequence = 0;
    bool removed = false;
};

} // namespace engine
