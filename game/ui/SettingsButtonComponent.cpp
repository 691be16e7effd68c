/*
 * Paints one settings toggle for a given state and hands its click to the caller. Init sets the
 * background, the click handler and the text colour, and leaves icon and label to SetTypes. The
 * component keeps no on or off state itself, so the caller has to run Init again after a change.
 */
#include "game/ui/SettingsButtonComponent.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/ZentoTMP.h"

namespace game {

// SoundManager::Start reads "Sound" and "Music" as literals, so these strings must stay the same
// in both places.
const char* ToString(SettingsType type) {
    switch (type) {
    case SettingsType::Sound: return "Sound";
    case SettingsType::Music: return "Music";
    case SettingsType::Haptic: return "Haptic";
    }
    return "";
}

void SettingsButtonComponent::Init(bool isOn, SettingsType type, std::function<void()> onClick) {
    if (m_buttonImage) m_buttonImage->SetSprite(isOn ? "btn_med_green_30px" : "btn_med_gray_30px");
    if (m_button) {
        m_button->RemoveAllListeners();
        m_button->AddListener(std::move(onClick));
    }
    SetTypes(type, isOn);
    if (m_text) m_text->SetColor(isOn ? _onColor : _offColor);
}

void SettingsButtonComponent::SetTypes(SettingsType type, bool isOn) {
    const char* label = nullptr;
    const char* icon = nullptr;
    switch (type) {
    case SettingsType::Sound:
        label = "sound";
        icon = isOn ? "ic_sound_on" : "ic_sound_off";
        break;
    case SettingsType::Music:
        label = "music";
        icon = isOn ? "ic_music_on" : "ic_music_off";
        break;
    case SettingsType::Haptic:
        label = "vibration";
        icon = isOn ? "ic_vibro_on" : "ic_vibro_off";
        break;
    }
    // A value outside the enum leaves icon and label as they were.
    if (!label) return;
    if (m_icon) m_icon->SetSprite(icon);
    if (m_text) m_text->SetText(label);
}

} // namespace game
