#pragma once
// The online mode's one scene singleton: picks the server configuration, makes the connection
// (real, or offline without a server), keeps the per-install device id and starts the login.
#include "engine/core/Behaviour.h"
#include "game/core/Singleton.h"
#include "game/network/INakamaConnection.h"

#include <memory>
#include <optional>
#include <vector>

namespace game {

class NakamaMockConnection;
class SocialStateManager;

class ZentoNetworkManager : public Singleton<ZentoNetworkManager> {
public:
    enum class ConnectionConfigId : int32_t { CLOUD_DEV = 0, CLOUD_PROD = 1, DEV = 2 };
    struct NetworkConnectionConfig {
        ConnectionConfigId Id = ConnectionConfigId::CLOUD_PROD;
        NakamaConnectionConfig config;
    };

    static constexpr const char* DeviceIdentifierPrefName = "nakama.deviceUniqueIdentifier";
    static constexpr const char* IsDevPrefName = "nakama.IsDev";
    static constexpr const char* ConnectionIdPrefName = "nakama.connectionId";

    ZentoNetworkManager();
    ~ZentoNetworkManager() override;

    ConnectionConfigId m_connection_Id = ConnectionConfigId::CLOUD_PROD;
    bool MockConnection = true; // the app turns it off when a server is given
    std::vector<NetworkConnectionConfig> m_connectionConfigList;

    void Init();
    // `done` runs once the connection's login has finished, either way.
    void LoginAsync(std::function<void()> done = {});
    INakamaConnection* GetConnection();
    SocialStateManager* GetSocialStateManager() { return _socialStateManager; }
    std::string GetDeviceId();
    const NetworkConnectionConfig* GetConnectionConfig(ConnectionConfigId id) const;
    bool IsDevConfig() const;
    void InitConfig();
    void Dev_SetDevConfig(bool state, int connectionId);

private:
    IInternalNakamaConnection* _connection = nullptr;
    std::unique_ptr<NakamaMockConnection> _mock;
    std::optional<NakamaConnectionConfig> _connectionConfig;
    SocialStateManager* _socialStateManager = nullptr;
};

const char* ToString(ZentoNetworkManager::ConnectionConfigId id);

} // namespace game
