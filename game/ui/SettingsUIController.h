#pragma once
// The settings screen: sound, music and vibration toggles, a close button and the app
// version. Each toggle is stored under its type's name (1 on, anything else off; on by
// default) and applied at once: sound and music through the sound manager, vibration
// through the haptics plug-in's own switch.
#include "game/ui/CanvasController.h"
#include "game/ui/SettingsButtonComponent.h"

#include <string>

namespace engine {
class Button;
}

namespace game {

class ZentoTMP;

class SettingsUIController : public CanvasController<SettingsUIController> {
public:
    SettingsButtonComponent* m_soundButtonComponent = nullptr;
    SettingsButtonComponent* m_musicButtonComponent = nullptr;
    SettingsButtonComponent* m_hapticButtonComponent = nullptr;
    engine::Button* m_closeButton = nullptr;
    ZentoTMP* m_version = nullptr;

    // What "v" is followed by on the screen.
    std::string ApplicationVersion = DRIBBLON_VERSION;

    void Start() override;
    void Show(std::function<void()> onComplete = {}) override;
    void Init();
    void UpdatePref(SettingsType type);
    bool GetPref(SettingsType type) const;
    SettingsButtonComponent* GetSettingsComponent(SettingsType type) const;
};

} // namespace game
