/*
 * Plays each tap as a timed rumble through SDL on one open device, either a game controller or a
 * plain joystick. The constructor starts the SDL subsystems; if that fails, Tap does nothing from
 * then on. Device holds at most one handle, and each tap checks it again before use.
 */
#include "engine/platform/ControllerHaptics.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <string>

namespace engine {

namespace {

// Strength (0..1 of both motors) and length of each tap.
struct Rumble {
    float strength;
    Uint32 milliseconds;
};
// Indexed by the numeric value of HapticTap, so the rows must follow the order of that enum.
constexpr Rumble kRumble[] = {{0.25f, 30}, {0.55f, 60}, {1.0f, 100}};

constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC;

} // namespace

struct ControllerHaptics::Device {
    bool initialised = false;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;

    void Close() {
        if (controller) SDL_GameControllerClose(controller);
        if (joystick) SDL_JoystickClose(joystick);
        controller = nullptr;
        joystick = nullptr;
    }

    // Keeps the held device while it is attached, else rescans. The lowest index that opens wins,
    // so a joystick at 0 is taken before a controller at 1.
    bool Open() {
        if (controller && SDL_GameControllerGetAttached(controller)) return true;
        if (joystick && SDL_JoystickGetAttached(joystick)) return true;
        Close();
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i)) {
                if ((controller = SDL_GameControllerOpen(i))) return true;
            } else if ((joystick = SDL_JoystickOpen(i))) {
                return true;
            }
        }
        return false;
    }
};

ControllerHaptics::ControllerHaptics() : _device(std::make_unique<Device>()) {
    if (SDL_InitSubSystem(kSubsystems) != 0)
        Log::Warning(std::string("haptics: no controller subsystem: ") + SDL_GetError());
    else
        _device->initialised = true;
}

ControllerHaptics::~ControllerHaptics() {
    _device->Close();
    // Quit balances only an init that succeeded, and comes after the handles are closed.
    if (_device->initialised) SDL_QuitSubSystem(kSubsystems);
}

void ControllerHaptics::Tap(HapticTap strength) {
    if (!_device->initialised || !_device->Open()) return;
    const Rumble& r = kRumble[static_cast<int>(strength)];
    // Scales to SDL's 16-bit range: 0.25 gives 16383 of 65535.
    const Uint16 motor = static_cast<Uint16>(r.strength * 0xFFFF);
    if (_device->controller)
        SDL_GameControllerRumble(_device->controller, motor, motor, r.milliseconds);
    else if (_device->joystick)
        SDL_JoystickRumble(_device->joystick, motor, motor, r.milliseconds);
}

} // namespace engine
