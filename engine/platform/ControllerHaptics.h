#pragma once
// Haptics on the rumble of the first connected game controller or joystick; nothing
// happens without one. Looks for a device again when the one it used is unplugged.
#include "engine/services/Haptics.h"

#include <memory>

namespace engine {

class ControllerHaptics : public Haptics {
public:
    ControllerHaptics();
    ~ControllerHaptics() override;
    ControllerHaptics(const ControllerHaptics&) = delete;
    ControllerHaptics& operator=(const ControllerHaptics&) = delete;

    void Tap(HapticTap strength) override;

private:
    struct Device;
    std::unique_ptr<Device> _device;
};

} // namespace engine
