#pragma once
// The primary pointer (left mouse button or first touch) as the game reads it each frame.
// Pixels, origin at the bottom-left of the screen. Drivers call BeginFrame() before feeding
// the frame's events, so Down/Up are true for exactly the frame they happened in.
#include <glm/vec2.hpp>

namespace engine {

class Input {
public:
    bool PointerDown() const { return _down; }
    bool PointerHeld() const { return _held; }
    bool PointerUp() const { return _up; }
    glm::vec2 PointerPosition() const { return _position; }

    void BeginFrame() { _down = _up = false; }
    void OnPointerDown(glm::vec2 position) {
        _position = position;
        if (!_held) _down = true;
        _held = true;
    }
    void OnPointerMove(glm::vec2 position) { _position = position; }
    void OnPointerUp(glm::vec2 position) {
        _position = position;
        if (_held) _up = true;
        _held = false;
    }

private:
    bool _down = false;
    bool _held = false;
    bool _up = false;
    glm::vec2 _position{0.0f};
};

struct Screen {
    int width = 540;
    int height = 960;
    float dpi = 160.0f;
};

} // namespace engine
