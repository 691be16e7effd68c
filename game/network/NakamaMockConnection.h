#pragma once
// The offline connection, used without a server: it logs nobody in and answers only the
// match search, with a fixed match id, from a worker task and on the main thread, as a real
// call would (never inside the call); everything else fails at once.
#include "game/network/INakamaConnection.h"

#include <future>
#include <memory>
#include <vector>

namespace engine {
class MainThreadQueue;
}

namespace game {

class NakamaMockConnection : public INakamaConnection, public IInternalNakamaConnection {
public:
    static constexpr const char* MOCK_MATCH_ID = "0479e35c-3700-45bb-9c56-ef74aab7e49b.nakama-0";

    // `queue` (the runtime's) outlives the connection.
    explicit NakamaMockConnection(engine::MainThreadQueue& queue) : _queue(queue) {}
    ~NakamaMockConnection(); // waits for answers still being worked out

    void Init() override;
    void LoginAsync(const NakamaConnectionConfig&, const std::string&, std::function<void()> done) override;
    INakamaConnection& AsConnection() override { return *this; }
    void OpenConnectionAsync(NetDone done) {
        if (done) done("");
    }

    NakamaConnectionEvents& GetEvents() override { return *_events; }
    void SendRpcAsync(const std::string& rpc, const std::string& payload, NetCompletion<StringMap> done) override;
    void SendRpcTextAsync(const std::string& rpc, const std::string& payload, NetCompletion<std::string> done) override;
    void JoinMatchAsync(const std::string&, const StringMap&, NetCompletion<JoinedMatch> done) override;
    void SendMatchStateAsync(const std::string&, protocol::OpCode, const std::string&, NetDone done) override;
    void LeaveMatchAsync(const std::string&, NetDone done) override;
    std::optional<NakamaUserInfo> GetUserInfo() override;
    void RefreshConnectionAsync(NetDone done) override;
    void UpdateUserName(const std::string&, NetDone done) override;

private:
    engine::MainThreadQueue& _queue;
    std::unique_ptr<NakamaConnectionEvents> _events;
    std::vector<std::future<void>> _workers;
};

} // namespace game
