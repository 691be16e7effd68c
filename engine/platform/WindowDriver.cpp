/*
 * Drives the game one frame at a time. Step measures the elapsed time, opens the input frame,
 * drains SDL's queue through the hook and HandleEvent, runs the runtime, renders, swaps and then
 * sleeps off what is left of the frame's budget. HandleEvent turns mouse and finger events into
 * one pointer in bottom-left pixels, and close requests into _closed, which Step checks before and
 * after polling. Run repeats Step up to the frame limit and can save the last picture.
 */
#include "engine/platform/WindowDriver.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace engine {

WindowDriver::WindowDriver(Runtime& runtime, Window& window, Renderer& renderer)
    : _runtime(runtime), _window(window), _renderer(renderer) {
    // Gives the runtime a screen size before the first frame, without waiting for a resize event.
    UpdateScreenSize();
}

void WindowDriver::UpdateScreenSize() {
    const glm::ivec2 size = _window.DrawableSize();
    Screen& screen = _runtime.GetScreen();
    // A drawable size of 0 is stored as 1, so code that divides by the screen size does not meet a
    // zero.
    screen.width = std::max(1, size.x);
    screen.height = std::max(1, size.y);
}

glm::vec2 WindowDriver::ToScreenPixels(float windowX, float windowY) const {
    const glm::ivec2 points = _window.WindowSize();
    const glm::ivec2 pixels = _window.DrawableSize();
    // For a 540 x 960 window with a 1080 x 1920 drawable both factors are 2, so window point (100,
    // 200) becomes (200, 1920 - 400) = (200, 1520). A window size of 0 falls back to factor 1.
    const float sx = points.x > 0 ? static_cast<float>(pixels.x) / points.x : 1.0f;
    const float sy = points.y > 0 ? static_cast<float>(pixels.y) / points.y : 1.0f;
    return {windowX * sx, static_cast<float>(pixels.y) - windowY * sy};
}

void WindowDriver::HandleEvent(const SDL_Event& event) {
    Input& input = _runtime.GetInput();
    const glm::vec2 pixels(_window.DrawableSize());
    switch (event.type) {
    case SDL_QUIT:
        _closed = true;
        break;
    case SDL_APP_LOWMEMORY:
        _runtime.LowMemoryWarning().Invoke();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == _window.Id() && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                      event.window.event == SDL_WINDOWEVENT_RESIZED))
            UpdateScreenSize();
        if (event.window.windowID == _window.Id() && event.window.event == SDL_WINDOWEVENT_CLOSE)
            _closed = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        input.OnPointerDown(
            ToScreenPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        input.OnPointerUp(
            ToScreenPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        input.OnPointerMove(
            ToScreenPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        break;
    case SDL_FINGERDOWN:
        // Finger positions arrive as fractions from the top-left: y 0.25 on 1920 pixels gives
        // 1440. While a primary finger is held, further touches are ignored, and when it lifts,
        // those still down do not take over; the next new touch does.
        if (_primaryFinger == -1) {
            _primaryFinger = static_cast<long long>(event.tfinger.fingerId);
            input.OnPointerDown({event.tfinger.x * pixels.x, (1.0f - event.tfinger.y) * pixels.y});
        }
        break;
    case SDL_FINGERMOTION:
        if (static_cast<long long>(event.tfinger.fingerId) == _primaryFinger)
            input.OnPointerMove({event.tfinger.x * pixels.x, (1.0f - event.tfinger.y) * pixels.y});
        break;
    case SDL_FINGERUP:
        if (static_cast<long long>(event.tfinger.fingerId) == _primaryFinger) {
            _primaryFinger = -1;
            input.OnPointerUp({event.tfinger.x * pixels.x, (1.0f - event.tfinger.y) * pixels.y});
        }
        break;
    default:
        break;
    }
}

bool WindowDriver::Step() {
    if (_closed || _runtime.QuitRequested())
        return false;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // The first frame gets a nominal 1/60 s rather than the start-up time.
    const float dt = _fixedFrameTime > 0.0f ? _fixedFrameTime
                     : _lastCounter == 0    ? 1.0f / 60.0f
                                            : static_cast<float>(now - _lastCounter) / static_cast<float>(frequency);
    _lastCounter = now;

    _runtime.GetInput().BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // A swallowed event skips HandleEvent altogether, quit and resize included.
        if (_hook && _hook(event))
            continue;
        HandleEvent(event);
    }
    // A close seen while polling ends here, without a frame being run, drawn or counted.
    if (_closed)
        return false;

    _runtime.Frame(dt, dt);
    _renderer.Render(_window.DrawableSize());
    if (_afterRender)
        _afterRender();
    _window.Swap();
    ++_frames;

    // Pace to the target frame rate when one is set (vsync alone may run faster).
    if (const auto* quality = _runtime.GetSystem<QualitySettings>();
        quality && quality->TargetFrameRate() > 0) {
        // The time spent runs from the start of the frame and includes the swap, so a wait for
        // vsync is not slept again. At 60 frames per second with 5 ms spent, 11.67 ms remain and
        // the cast cuts them to 11.
        const double budget = 1.0 / quality->TargetFrameRate();
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
        if (spent < budget)
            SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    return !_runtime.QuitRequested();
}

int WindowDriver::Run(const WindowDriverOptions& options) {
    // Only a screenshot reads a frame back; without one, frames go straight onto the window.
    _renderer.SetKeepLastFrame(!options.screenshotPath.empty());
    // _frames counts from construction, so the limit includes frames of earlier Step and Run
    // calls; a limit of 0 draws nothing.
    while ((options.maxFrames < 0 || _frames < options.maxFrames) && Step()) {
    }
    if (!options.screenshotPath.empty()) {
        if (!SaveScreenshot(_renderer, options.screenshotPath))
            return 1;
        Log::Info("screenshot written to " + options.screenshotPath);
    }
    return 0;
}

} // namespace engine
