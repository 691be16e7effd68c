/*
 * Turns stored preferences and the scene's settings into one ready connection, then logs in
 * through it. Init chooses the offline or the real connection, resolves the configuration and only
 * then hands the manager to the social state component. LoginAsync runs Init itself when there is
 * no connection yet, so callers may log in straight away. The developer flag, the chosen
 * configuration and the device id live in the preferences and so outlast a run.
 */
#include "game/network/ZentoNetworkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/AdvertisingId.h"
#include "engine/storage/Preferences.h"
#include "game/network/NakamaConnection.h"
#include "game/network/NakamaMockConnection.h"
#include "game/network/SocialStateManager.h"

#include <algorithm>

namespace game {

ZentoNetworkManager::ZentoNetworkManager() = default;
ZentoNetworkManager::~ZentoNetworkManager() = default;

const char* ToString(ZentoNetworkManager::ConnectionConfigId id) {
    switch (id) {
    case ZentoNetworkManager::ConnectionConfigId::CLOUD_DEV: return "CLOUD_DEV";
    case ZentoNetworkManager::ConnectionConfigId::CLOUD_PROD: return "CLOUD_PROD";
    case ZentoNetworkManager::ConnectionConfigId::DEV: return "DEV";
    }
    // Reached when the id was cast from a stored number outside the enum, such as 7.
    return "UNKNOWN";
}

void ZentoNetworkManager::Init() {
    if (MockConnection) {
        // The mock is made once and kept, so a repeated Init goes on with the same one; the real
        // connection below is likewise looked up before it is added.
        if (!_mock) _mock = std::make_unique<NakamaMockConnection>(GetRuntime().GetMainThreadQueue());
        _connection = _mock.get();
    } else {
        auto* connection = GetGameObject().GetComponent<NakamaConnection>();
        if (!connection) connection = GetGameObject().AddComponent<NakamaConnection>();
        connection->SetLaunchUrl(m_launchUrl);
        _connection = connection;
    }
    _connection->Init();
    InitConfig();
    _socialStateManager = GetGameObject().GetComponent<SocialStateManager>();
    if (!_socialStateManager) _socialStateManager = GetGameObject().AddComponent<SocialStateManager>();
    // Last on purpose: GetConnection already returns the new connection and the configuration is
    // settled when the component receives the manager.
    _socialStateManager->Init(*this);
}

void ZentoNetworkManager::InitConfig() {
    if (IsDevConfig()) {
        engine::Log::Error("Dev Config Enabled");
        auto* prefs = GetRuntime().GetService<engine::Preferences>();
        // With nothing stored, 2 selects DEV. A stored number that matches no list entry finds no
        // configuration below.
        m_connection_Id = static_cast<ConnectionConfigId>(prefs ? prefs->GetInt(ConnectionIdPrefName, 2) : 2);
    }
    // Developer mode also picks its configuration by the stored id.
    const NetworkConnectionConfig* entry = GetConnectionConfig(m_connection_Id);
    // Clearing the old value matters: LoginAsync takes an empty configuration as its sign to fail
    // the login.
    if (!entry) {
        _connectionConfig.reset();
        engine::Log::Error(std::string("Connection Config: none for ") + ToString(m_connection_Id));
        return;
    }
    _connectionConfig = entry->config;
    engine::Log::Info(std::string("Connection Config ") + ToString(entry->Id));
}

const ZentoNetworkManager::NetworkConnectionConfig* ZentoNetworkManager::GetConnectionConfig(ConnectionConfigId id) const {
    // A player's build always talks to the production entry; developer mode chooses.
    const ConnectionConfigId wanted = IsDevConfig() ? id : ConnectionConfigId::CLOUD_PROD;
    // The first entry with the id wins over later duplicates. The result points into the list, so
    // it holds only until the list is changed.
    for (const NetworkConnectionConfig& entry : m_connectionConfigList)
        if (entry.Id == wanted) return &entry;
    return nullptr;
}

bool ZentoNetworkManager::IsDevConfig() const {
    const auto* prefs = GetRuntime().GetService<engine::Preferences>();
    // Without a preferences service the build counts as a player's.
    return prefs && prefs->GetInt(IsDevPrefName, 0) == 1;
}

void ZentoNetworkManager::Dev_SetDevConfig(bool state, int connectionId) {
    engine::Log::Info(std::string("Dev Config ") + (state ? "True" : "False") + ", restart the app...");
    if (auto* prefs = GetRuntime().GetService<engine::Preferences>()) {
        // Only the preferences change here; the configuration already copied stays in use until
        // InitConfig runs again.
        prefs->SetInt(IsDevPrefName, state ? 1 : 0);
        prefs->SetInt(ConnectionIdPrefName, connectionId);
    }
}

std::string ZentoNetworkManager::GetDeviceId() {
    auto* prefs = GetRuntime().GetService<engine::Preferences>();
    std::string id = prefs ? prefs->GetString(DeviceIdentifierPrefName, "") : "";
    // The server takes 10-128 bytes without spaces or control characters; anything else
    // could never log in, so it is replaced (the account it named was unreachable anyway).
    const bool usable = id.size() >= 10 && id.size() <= 128 &&
                        std::all_of(id.begin(), id.end(), [](unsigned char c) { return c > 0x20 && c != 0x7f; });
    if (!usable) {
        if (!id.empty()) engine::Log::Warning("network: the saved device id is unusable; a new one is made");
        id = engine::NewRandomUuid();
    }
    if (prefs) prefs->SetString(DeviceIdentifierPrefName, id);
    return id;
}

void ZentoNetworkManager::LoginAsync(std::function<void()> done) {
    if (!_connection) Init();
    if (!_connectionConfig) {
        // No configuration: the login fails the way any other login failure does.
        engine::Log::Error("OnLoginFailed DeviceId:" + GetDeviceId());
        // Listeners hear of the failure before `done` runs.
        _connection->AsConnection().GetEvents().TriggerOnLoginFail();
        if (done) done();
        return;
    }
    _connection->LoginAsync(*_connectionConfig, GetDeviceId(), std::move(done));
}

INakamaConnection* ZentoNetworkManager::GetConnection() { return _connection ? &_connection->AsConnection() : nullptr; }

} // namespace game
