#pragma once
// One toggle of the settings screen: icon, label and background show on or off, and a click
// runs the one handler the screen gave it (initialising again replaces it).
#include "engine/core/Behaviour.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>

namespace engine {
class Button;
class Image;
} // namespace engine

namespace game {

class ZentoTMP;

enum class SettingsType : int32_t { Sound = 0, Music = 1, Haptic = 2 };
// The preference key of a setting: its member name.
const char* ToString(SettingsType type);

class SettingsButtonComponent : public engine::Behaviour {
public:
    engine::Image* m_icon = nullptr;
    ZentoTMP* m_text = nullptr;
    engine::Image* m_buttonImage = nullptr;
    engine::Button* m_button = nullptr;

    void Init(bool isOn, SettingsType type, std::function<void()> onClick);
    void SetTypes(SettingsType type, bool isOn);

    static constexpr glm::vec4 _onColor{0.0f, 0.61f, 0.48f, 1.0f};
    static constexpr glm::vec4 _offColor{0.54f, 0.54f, 0.54f, 1.0f};
};

} // namespace game
