#pragma once
// The game's one entry point for vibration: light, medium and heavy taps go to the runtime's
// haptics service (a game controller's rumble on the desktop; none when headless). Also carries the client of the local desktop mouse-vibration
// service, which binds three events and fires them with a 20 ms guard between requests.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Runtime;
}

namespace game {

class TapticZento : public engine::Behaviour {
public:
    enum class TapType : int32_t { Light = 0, Medium = 1, Heavy = 2 };

    struct ConfigData {
        std::string address; // host:port of the local service
    };

    static constexpr const char* ConfigPathWindows = "/SteelSeries/SteelSeries Engine 3/coreProps.json";
    static constexpr const char* ConfigPathMacOs = "/Library/Application Support/SteelSeries Engine 3/coreProps.json";
    static constexpr const char* LightKey = "ti_predefined_softbump_30";
    static constexpr const char* MediumKey = "ti_predefined_mediumclick1_100";
    static constexpr const char* HeavyKey = "ti_predefined_strongclick_100";
    static constexpr const char* GameKey = "ZENTO";
    static constexpr bool EnableDebugLogs = false;

    static void Light();
    static void Medium();
    static void Heavy();
    // Two taps of one strength, `delay` seconds apart, run on `owner`.
    static engine::Routine DoubleTap(float delay, TapType type);
    static bool IsEnabled() { return _enabled; }
    static void SetEnabled(bool value) { _enabled = value; }
    static void Initialize() {}

    // The plug-in's own on/off flag (the settings screen's vibration switch).
    static bool PluginEnabled() { return _pluginEnabled; }
    static void SetPluginEnabled(bool on) { _pluginEnabled = on; }

    // Desktop mouse service.
    static void RegisterEvents();
    static void SendEvent(const std::string& type);
    static void SendRequest(const std::string& data, const std::string& endpoint);
    // Reads the service's address from its configuration file; throws on a missing or
    // malformed file.
    static std::string ReadConfigAddress();
    static void SetAddress(std::string address) { _address = std::move(address); }

    // Where desktop requests go (endpoint, body); the default posts with engine/net.
    using RequestSink = std::function<void(const std::string& url, const std::string& body)>;
    static void SetRequestSink(RequestSink sink) { _requestSink() = std::move(sink); }

    static inline int32_t _internalCounter = 0;
    static inline bool _initialized = false;
    static inline bool _protectMouseAtAllCosts = false;
    static inline std::string _address;
    static inline bool _enabled = true;

private:
    static void Tap(TapType type);
    static inline bool _pluginEnabled = true;
    static RequestSink& _requestSink();
};

// Plays six light taps 0.3 s apart when it starts.
class TestTapticZento : public engine::Behaviour {
public:
    void Start() override;
};

} // namespace game
