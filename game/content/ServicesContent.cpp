/*
 * Adds the app object, the ads, device quality, the debug console and the settings screen to the
 * scene. BuildServicesScene is the entry point and passes the shared screen data to the two
 * helpers that need it. Those helpers build a screen by name and fill a controller with pointers
 * to its parts. The ad manager is set up differently: it receives functions that read the remote
 * configuration when called.
 */
#include "game/content/ServicesContent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdUtility.h"
#include "game/ads/BannerController.h"
#include "game/content/ScreenFiles.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/flow/App.h"
#include "game/flow/ZentoLunarConsole.h"
#include "game/services/DeviceQualityManager.h"
#include "game/ui/SettingsUIController.h"
#include "game/ui/ZentoTMP.h"

namespace game {
namespace {

// The screen file's toggles, close button and version line, wired to the controller; the
// dimmed backdrop takes every touch so nothing below reacts while the screen is open.
void BuildSettingsCanvas(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen screen = screens.Build(scene, "settings");
    screen.ImageAt("Backdrop").SetRaycastTarget(true);
    auto* controller = screen.Canvas().AddComponent<SettingsUIController>();
    // Each row pairs a node path with the address of the controller field to fill, so one loop can
    // set three different fields. The controller must exist before the table is made.
    const std::pair<const char*, SettingsButtonComponent**> toggles[] = {
        {"Panel/SoundToggle", &controller->m_soundButtonComponent},
        {"Panel/MusicToggle", &controller->m_musicButtonComponent},
        {"Panel/HapticToggle", &controller->m_hapticButtonComponent},
    };
    // For "Panel/SoundToggle" the button and image come from the node itself, the icon from
    // "Panel/SoundToggle/Icon" and the text from "Panel/SoundToggle/Label"; the finished toggle is
    // then stored in m_soundButtonComponent.
    for (const auto& [path, slot] : toggles) {
        const std::string at(path);
        auto* toggle = screen.Object(at).AddComponent<SettingsButtonComponent>();
        toggle->m_button = &screen.ButtonAt(at);
        toggle->m_buttonImage = &screen.ImageAt(at);
        toggle->m_icon = &screen.ImageAt(at + "/Icon");
        toggle->m_text = screen.Text<ZentoTMP>(at + "/Label");
        *slot = toggle;
    }
    controller->m_closeButton = &screen.ButtonAt("Panel/CloseButton");
    controller->m_version = screen.Text<ZentoTMP>("Panel/Version");
    controller->HideImmediate();
}

// The ad policy and the rewarded front door; the versioned banner keys come from the remote
// configuration, which sits above the ads folder.
void BuildAds(engine::Scene& scene, const ScreensAsset& screens) {
    engine::BuiltScreen banner = screens.Build(scene, "banner");
    banner.Canvas().AddComponent<BannerController>()->BannerBackground =
        &engine::RectTransform::Of(banner.Object("Background"));

    auto& object = scene.CreateGameObject("AdManager");
    auto* manager = object.AddComponent<AdManager>();
    // Makes a function that looks the key up when it is called, not now, so every call asks the
    // configuration afresh. The key is captured by value because the function outlives this call.
    auto versioned = [](RemoteKey key) {
        return [key] {
            // The default is kept as text in the key's info; comparing it with "true" gives the
            // bool the lookup takes, so a default of "false" becomes false.
            return RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, GetRemoteKeyInfo(key).defaultValue == "true",
                                                                       GetRemoteKeyInfo(key).versioned);
        };
    };
    manager->m_bannerLoadOnOpen = versioned(RemoteKey::BANNER_LOAD_ON_OPEN);
    manager->m_bannerIsActive = versioned(RemoteKey::BANNER_IS_ACTIVE);
    manager->m_bannerLoadOnInit = versioned(RemoteKey::BANNER_LOAD_ON_INIT);
    // Shares the AdManager's object and is added once the three banner settings are in place.
    object.AddComponent<AdUtility>();
}

} // namespace

// The app object comes first, ahead of the ads and the other services.
void BuildServicesScene(engine::Runtime& runtime, const GameData& data) {
    engine::Scene& scene = runtime.GetScene();
    scene.CreateGameObject("App").AddComponent<App>();
    BuildAds(scene, data.screens);
    scene.CreateGameObject("DeviceQualityManager").AddComponent<DeviceQualityManager>();
    auto& console = scene.CreateGameObject("LunarConsole");
    console.AddComponent<ZentoLunarConsole>();
    console.AddComponent<LunarConsoleController>();
    BuildSettingsCanvas(scene, data.screens);
}

} // namespace game
