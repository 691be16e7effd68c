#pragma once
// Vibration, as the game asks for it: three strengths of a short tap. The desktop build
// rumbles a game controller (engine/platform/ControllerHaptics.h); a phone port puts its
// vibrator behind the same interface; tests record the taps.
#include <cstdint>

namespace engine {

enum class HapticTap : int32_t {
    Light = 0,
    Medium = 1,
    Heavy = 2,
};

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Tap(HapticTap strength) = 0;
};

} // namespace engine
