/*
 * Plays vibrations by two separate paths that share only static state. Light, Medium, Heavy and
 * DoubleTap go through Tap, which checks both on/off flags and calls the haptics service.
 * RegisterEvents and SendEvent build JSON for SendRequest, which waits 0.02 s and then gives it to
 * the installed sink or posts it over HTTP. For real posts the address must be set before the
 * request is made, because the URL is built at that moment; ReadConfigAddress only returns the
 * address and does not store it.
 */
#include "game/services/TapticZento.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkThread.h"
#include "engine/services/Haptics.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/Singleton.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace game {

namespace {

// The desktop service's client, made on first use on the scene's main-thread queue.
struct DesktopClient {
    // Declared before http, which is constructed with it; members are built in this order and
    // destroyed in reverse.
    engine::NetworkThread network;
    engine::HttpClient http;
    explicit DesktopClient(engine::MainThreadQueue& queue) : http(network, queue) {}
};

} // namespace

TapticZento::RequestSink& TapticZento::_requestSink() {
    static RequestSink sink;
    return sink;
}

void TapticZento::Tap(TapType type) {
    if (!_enabled || !_pluginEnabled) return;
    engine::Runtime* runtime = engine::Runtime::Current();
    if (auto* haptics = runtime ? runtime->GetService<engine::Haptics>() : nullptr)
        haptics->Tap(static_cast<engine::HapticTap>(type));
}

void TapticZento::Light() { Tap(TapType::Light); }
void TapticZento::Medium() { Tap(TapType::Medium); }
void TapticZento::Heavy() { Tap(TapType::Heavy); }

engine::Routine TapticZento::DoubleTap(float delay, TapType type) {
    if (type != TapType::Light && type != TapType::Medium && type != TapType::Heavy) co_return;
    Tap(type);
    co_await engine::WaitSeconds{delay};
    // Goes through Tap again, so switching vibration off during the delay silences the second tap.
    Tap(type);
}

// The game and event names here must equal GameKey and the upper-cased names SendEvent produces,
// or events will not match their bindings.
void TapticZento::RegisterEvents() {
    SendRequest(std::string(R"({"game": "ZENTO","event": "LIGHT","min_value": 0,"max_value": 100,"icon_id": 1,"handlers": [{"device-type": "mouse","zone": "one","mode": "vibrate","pattern": [{"type":"ti_predefined_softbump_30"}]}]})"),
                "bind_game_event");
    SendRequest(std::string(R"({"game": "ZENTO","event": "MEDIUM","min_value": 0,"max_value": 100,"icon_id": 1,"handlers": [{"device-type": "mouse","zone": "one","mode": "vibrate","pattern": [{"type": "ti_predefined_mediumclick1_100"}]}]})"),
                "bind_game_event");
    SendRequest(std::string(R"({"game": "ZENTO","event": "HEAVY","min_value": 0,"max_value": 100,"icon_id": 1,"handlers": [{"device-type": "mouse","zone": "one","mode": "vibrate","pattern": [{"type": "ti_predefined_strongclick_100"}]}]})"),
                "bind_game_event");
}

void TapticZento::SendEvent(const std::string& type) {
    if (!_initialized) engine::Log::Info("Initializing the mouse server...");
    // Counts calls, not deliveries: it rises even when SendRequest drops the event. The first
    // SendEvent("light") carries event "LIGHT" and value 1.
    ++_internalCounter;
    std::string upper = type;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    SendRequest(std::string("{\"game\": \"") + GameKey + "\",\"event\": \"" + upper + "\",\"data\": {\"value\":" +
                    std::to_string(_internalCounter) + "}}",
                "game_event");
}

void TapticZento::SendRequest(const std::string& data, const std::string& endpoint) {
    // An event arriving while a request is still waiting is dropped, not queued. Bindings pass,
    // since RegisterEvents sends three in a row and the first would otherwise block the other two.
    if (_protectMouseAtAllCosts && endpoint != "bind_game_event") return;
    _protectMouseAtAllCosts = true;
    const std::string url = "http://" + _address + "/" + endpoint;
    auto post = [url, data] {
        // Cleared before the early returns below, so a missing runtime or address cannot leave
        // later events blocked.
        _protectMouseAtAllCosts = false;
        if (_requestSink()) {
            _requestSink()(url, data);
            return;
        }
        engine::Runtime* runtime = engine::Runtime::Current();
        if (!runtime || _address.empty()) return;
        static std::unique_ptr<DesktopClient> client;
        if (!client) client = std::make_unique<DesktopClient>(runtime->GetMainThreadQueue());
        // The answer is not read; a failed request is simply dropped.
        client->http.Post(url, data, "application/json", [](engine::HttpResponse) {});
    };
    // Without a runtime there is no timer, so the request runs at once and can only reach a sink.
    if (engine::Runtime* runtime = engine::Runtime::Current())
        engine::TweenSystem::Of(*runtime).DelayedCall(0.02f, post);
    else
        post();
}

std::string TapticZento::ReadConfigAddress() {
    std::string path;
#ifdef _WIN32
    const char* programData = std::getenv("PROGRAMDATA");
    // Building a std::string from a null pointer is undefined, so an unset variable needs the
    // fallback.
    path = std::string(programData ? programData : "C:/ProgramData") + ConfigPathWindows;
#else
    path = ConfigPathMacOs;
#endif
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json json = nlohmann::json::parse(text.str()); // throws on malformed text
    ConfigData config;
    // Valid JSON without a text address gives an empty string rather than an exception; with an
    // empty address, SendRequest posts nothing over HTTP.
    if (json.contains("address") && json["address"].is_string()) config.address = json["address"].get<std::string>();
    return config.address;
}

void TestTapticZento::Start() {
    // The lambda object is gone once this statement ends while the routine runs on, so it must not
    // capture anything.
    StartRoutine([]() -> engine::Routine {
        for (int i = 0; i < 6; ++i) {
            TapticZento::Light();
            co_await engine::WaitSeconds{0.3f};
        }
    }());
}

} // namespace game
