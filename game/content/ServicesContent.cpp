#include "game/content/ServicesContent.h"

#include "engine/core/GameObject.h"
#include "game/content/UiBuilder.h"
#include "game/flow/App.h"
#include "game/flow/ZentoLunarConsole.h"
#include "game/services/DeviceQualityManager.h"
#include "game/ui/SettingsUIController.h"

namespace game {
namespace {

// A dimmed backdrop that takes every touch, a panel with the title, the three toggles, the
// close button and the version line.
void BuildSettingsCanvas(UiBuilder& ui) {
    engine::GameObject& canvas = ui.Canvas("SettingsCanvas", 30);
    engine::Image* backdrop = ui.Picture(canvas, "Backdrop", "", glm::vec4(0.0f, 0.0f, 0.0f, 0.6f), {0.5f, 0.5f},
                                         {0.0f, 0.0f}, {0.0f, 0.0f});
    engine::RectTransform::Of(backdrop->GetGameObject()).Stretch();
    backdrop->SetRaycastTarget(true);
    engine::GameObject& panel = ui.Rect(canvas, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 1120.0f});
    ui.Picture(panel, "Shadow", "rounded_30px", palette::Shadow, {0.5f, 0.5f}, {0.0f, -14.0f}, {860.0f, 1120.0f}, true);
    ui.Picture(panel, "Background", "rounded_30px", glm::vec4(0.97f, 0.97f, 0.98f, 1.0f), {0.5f, 0.5f},
               {0.0f, 0.0f}, {860.0f, 1120.0f}, true);
    ui.Label(panel, "Title", "SETTINGS", 84.0f, palette::Ink, {0.5f, 1.0f}, {0.0f, -110.0f}, {700.0f, 110.0f},
             engine::TextAlignH::Center, false);

    auto* controller = canvas.AddComponent<SettingsUIController>();
    SettingsButtonComponent** slots[] = {&controller->m_soundButtonComponent, &controller->m_musicButtonComponent,
                                         &controller->m_hapticButtonComponent};
    for (int i = 0; i < 3; ++i) {
        const float y = 250.0f - static_cast<float>(i) * 210.0f;
        auto parts = ui.Button(panel, "Toggle" + std::to_string(i), "btn_med_green_30px", {0.5f, 0.5f}, {0.0f, y},
                               {620.0f, 160.0f}, "", 0.0f);
        auto* toggle = parts.object->AddComponent<SettingsButtonComponent>();
        toggle->m_button = parts.button;
        toggle->m_buttonImage = parts.face->GetComponent<engine::Image>();
        toggle->m_icon = ui.Picture(*parts.face, "Icon", "ic_sound_on", palette::White, {0.0f, 0.5f}, {100.0f, 0.0f},
                                    {104.0f, 104.0f});
        // The label sits on a white plate so its on/off colour reads against either face.
        ui.Picture(*parts.face, "Plate", "rounded_16px", palette::White, {1.0f, 0.5f}, {-215.0f, 0.0f},
                   {350.0f, 110.0f}, true);
        toggle->m_text = ui.Label(*parts.face, "Label", "", 60.0f, SettingsButtonComponent::_onColor, {1.0f, 0.5f},
                                  {-215.0f, 2.0f}, {340.0f, 100.0f}, engine::TextAlignH::Center, false);
        *slots[i] = toggle;
    }

    auto close = ui.Button(panel, "CloseButton", "btn_med_red_30px", {1.0f, 1.0f}, {-70.0f, -70.0f},
                           {110.0f, 110.0f}, "", 0.0f);
    ui.Picture(*close.face, "Icon", "close", palette::White, {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f});
    controller->m_closeButton = close.button;
    controller->m_version = ui.Label(panel, "Version", "", 48.0f, glm::vec4(0.45f, 0.47f, 0.52f, 1.0f),
                                     {0.5f, 0.0f}, {0.0f, 90.0f}, {600.0f, 70.0f}, engine::TextAlignH::Center, false);
    controller->HideImmediate();
}

} // namespace

void BuildServicesScene(engine::Runtime& runtime, const GameData&) {
    engine::Scene& scene = runtime.GetScene();
    scene.CreateGameObject("App").AddComponent<App>();
    scene.CreateGameObject("DeviceQualityManager").AddComponent<DeviceQualityManager>();
    auto& console = scene.CreateGameObject("LunarConsole");
    console.AddComponent<ZentoLunarConsole>();
    console.AddComponent<LunarConsoleController>();
    UiBuilder ui(scene);
    BuildSettingsCanvas(ui);
}

} // namespace game
