/*
 * Connects the three setting toggles to the stored preferences and to the systems they switch.
 * Show refreshes all toggles from the preferences before the screen appears. A click applies the
 * opposite state, stores it and then runs UpdatePref again, which reads the stored value back and
 * redraws the toggle.
 */
#include "game/ui/SettingsUIController.h"

#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "game/services/TapticZento.h"
#include "game/ui/SoundManager.h"
#include "game/ui/ZentoTMP.h"

namespace game {

// Only the haptics switch is applied here, because SoundManager reads its own two switches in its
// Start.
void SettingsUIController::Start() { TapticZento::SetPluginEnabled(GetPref(SettingsType::Haptic)); }

void SettingsUIController::Show(std::function<void()> onComplete) {
    if (m_version) m_version->SetText("v" + ApplicationVersion);
    if (m_closeButton) {
        m_closeButton->RemoveAllListeners();
        m_closeButton->AddListener([this] { Hide(); });
    }
    Init();
    CanvasController<SettingsUIController>::Show(std::move(onComplete));
}

void SettingsUIController::Init() {
    UpdatePref(SettingsType::Sound);
    UpdatePref(SettingsType::Music);
    UpdatePref(SettingsType::Haptic);
}

void SettingsUIController::UpdatePref(SettingsType type) {
    SettingsButtonComponent* toggle = GetSettingsComponent(type);
    if (!toggle) return;
    const bool isOn = GetPref(type);
    // The handler keeps the state read now, so it is good for one flip: a toggle drawn as on has a
    // handler that turns it off.
    toggle->Init(isOn, type, [this, type, isOn] {
        const bool state = !isOn;
        switch (type) {
        case SettingsType::Haptic: TapticZento::SetPluginEnabled(state); break;
        case SettingsType::Music:
            if (SoundManager* sound = SoundManager::Instance) sound->SetMusicActive(state);
            break;
        case SettingsType::Sound:
            if (SoundManager* sound = SoundManager::Instance) sound->SetSoundActive(state);
            break;
        }
        // The new value has to be stored before UpdatePref below, which reads it through GetPref.
        if (auto* prefs = GetRuntime().GetService<engine::Preferences>()) {
            prefs->SetInt(ToString(type), state ? 1 : 0);
            prefs->Save();
        }
        UpdatePref(type);
    });
}

bool SettingsUIController::GetPref(SettingsType type) const {
    const auto* prefs = GetRuntime().GetService<engine::Preferences>();
    // Without a preferences service, each setting counts as on.
    return prefs ? prefs->GetInt(ToString(type), 1) == 1 : true;
}

SettingsButtonComponent* SettingsUIController::GetSettingsComponent(SettingsType type) const {
    switch (type) {
    case SettingsType::Sound: return m_soundButtonComponent;
    case SettingsType::Music: return m_musicButtonComponent;
    case SettingsType::Haptic: return m_hapticButtonComponent;
    }
    return nullptr;
}

} // namespace game
