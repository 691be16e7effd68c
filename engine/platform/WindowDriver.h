#pragma once
// The window's frame loop: SDL events -> engine::Input, Runtime::Frame(dt), Renderer::Render,
// swap; window resizes update the runtime's screen size.
//
// The primary pointer is the left mouse button, or the first finger down (touches other than
// that finger are ignored, and the mouse events SDL synthesises from touches are dropped so a
// tap is not counted twice). Positions are converted to pixels with the origin at the
// bottom-left, as the runtime's Input expects.
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine {

class Renderer;
class Runtime;
class Window;

struct WindowDriverOptions {
    long long maxFrames = -1;   // stop after this many frames (-1: until the window closes)
    std::string screenshotPath; // written after the last frame when not empty
};

class WindowDriver {
  public:
    WindowDriver(Runtime& runtime, Window& window, Renderer& renderer);

    // Sees every SDL event before the driver (a debug overlay); true swallows it.
    void SetEventHook(std::function<bool(const SDL_Event&)> hook) { _hook = std::move(hook); }
    // Runs after the renderer drew the scene and overlays, before the swap (debug overlays).
    void SetAfterRenderHook(std::function<void()> hook) { _afterRender = std::move(hook); }
    // Every frame advances the game by this many seconds instead of the time it took, so a
    // seeded window run draws the same frames each time (0: real time, the default).
    void SetFixedFrameTime(float seconds) { _fixedFrameTime = seconds; }

    // One frame. False once the runtime asked to quit or the window was closed.
    bool Step();
    // Frames until quit or options.maxFrames; writes the screenshot if asked. Returns a
    // process exit code (0, or 1 when the screenshot could not be written).
    int Run(const WindowDriverOptions& options = {});

    long long FramesDrawn() const { return _frames; }
    // SDL window coordinates (top-left origin) to runtime pixels (bottom-left origin).
    glm::vec2 ToScreenPixels(float windowX, float windowY) const;

  private:
    void HandleEvent(const SDL_Event& event);
    void UpdateScreenSize();

    Runtime& _runtime;
    Window& _window;
    Renderer& _renderer;
    std::function<bool(const SDL_Event&)> _hook;
    std::function<void()> _afterRender;
    std::uint64_t _lastCounter = 0;
    float _fixedFrameTime = 0.0f;
    long long _frames = 0;
    long long _primaryFinger = -1; // SDL finger id of the primary touch, -1: none
    bool _closed = false;
};

} // namespace engine
