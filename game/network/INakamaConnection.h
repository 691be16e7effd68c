#pragma once
// What game code uses of the server connection, and what only the network manager uses.
// Every completion runs on the main thread.
#include "game/network/NakamaConnectionEvents.h"
#include "game/network/NakamaTypes.h"

#include <optional>
#include <string>

namespace game {

class INakamaConnection {
public:
    virtual ~INakamaConnection() = default;
    virtual NakamaConnectionEvents& GetEvents() = 0;
    // The answer's JSON object of strings (non-string values in their JSON text).
    virtual void SendRpcAsync(const std::string& rpc, const std::string& payload, NetCompletion<StringMap> done) = 0;
    // The answer's payload text, for callers that parse it into their own record.
    virtual void SendRpcTextAsync(const std::string& rpc, const std::string& payload,
                                  NetCompletion<std::string> done) = 0;
    virtual void JoinMatchAsync(const std::string& matchId, const StringMap& metaData,
                                NetCompletion<JoinedMatch> done) = 0;
    virtual void SendMatchStateAsync(const std::string& matchId, protocol::OpCode opCode, const std::string& payload,
                                     NetDone done) = 0;
    virtual void LeaveMatchAsync(const std::string& matchId, NetDone done) = 0;
    virtual std::optional<NakamaUserInfo> GetUserInfo() = 0;
    virtual void RefreshConnectionAsync(NetDone done) = 0;
    virtual void UpdateUserName(const std::string& userName, NetDone done) = 0;
};

class IInternalNakamaConnection {
public:
    virtual ~IInternalNakamaConnection() = default;
    virtual void Init() = 0;
    // Never fails: the outcome is OnLoginSuccess or OnLoginFail; `done` runs after either.
    virtual void LoginAsync(const NakamaConnectionConfig& connectionData, const std::string& deviceId,
                            std::function<void()> done) = 0;
    virtual INakamaConnection& AsConnection() = 0;
};

} // namespace game
