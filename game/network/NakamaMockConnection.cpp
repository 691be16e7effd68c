/*
 * Answers connection calls without any network. SendRpcAsync starts a worker that posts the
 * completion to the main-thread queue, and SendRpcTextAsync wraps it to give JSON text. The
 * remaining calls complete before they return. Init must run before GetEvents, which dereferences
 * the object made there.
 */
#include "game/network/NakamaMockConnection.h"

#include "engine/core/MainThreadQueue.h"
#include "game/network/ZentoRPC.h"

#include <algorithm>
#include <chrono>

namespace game {

namespace {
constexpr const char* NOT_IMPLEMENTED = "not implemented offline";
}

NakamaMockConnection::~NakamaMockConnection() {
    // Answers already posted may still run after this; they hold copies of the completion and the
    // result, not the connection.
    for (auto& worker : _workers) worker.wait();
}

void NakamaMockConnection::Init() {
    // A second Init keeps the same events object, so existing subscriptions stay valid.
    if (!_events) _events = std::make_unique<NakamaConnectionEvents>();
}

void NakamaMockConnection::LoginAsync(const NakamaConnectionConfig&, const std::string&, std::function<void()> done) {
    if (done) done();
}

void NakamaMockConnection::SendRpcAsync(const std::string& rpc, const std::string&, NetCompletion<StringMap> done) {
    // Removes finished workers so the list does not grow with every call. The zero wait only
    // polls; erasing a running one would block, as a future from std::async waits in its
    // destructor.
    std::erase_if(_workers, [](const std::future<void>& w) {
        return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // The future must be stored: as a discarded temporary it would block here until the task
    // ended.
    _workers.push_back(std::async(std::launch::async, [&queue = _queue, rpc, done] {
        NetResult<StringMap> answer{std::nullopt, ""};
        if (rpc == ZentoRPC::GET_MATCH) answer.value = StringMap{{"matchId", MOCK_MATCH_ID}};
        queue.Post([done, answer] { done(answer); });
    }));
}

void NakamaMockConnection::SendRpcTextAsync(const std::string& rpc, const std::string& payload,
                                            NetCompletion<std::string> done) {
    SendRpcAsync(rpc, payload, [done](NetResult<StringMap> map) {
        if (!map.value) return done(NetResult<std::string>{std::nullopt, map.error});
        done(NetResult<std::string>{nlohmann::json(*map.value).dump(), ""});
    });
}

void NakamaMockConnection::JoinMatchAsync(const std::string&, const StringMap&, NetCompletion<JoinedMatch> done) {
    done(NetResult<JoinedMatch>::Fail(NOT_IMPLEMENTED));
}

void NakamaMockConnection::SendMatchStateAsync(const std::string&, protocol::OpCode, const std::string&, NetDone done) {
    if (done) done(NOT_IMPLEMENTED);
}

void NakamaMockConnection::LeaveMatchAsync(const std::string&, NetDone done) {
    if (done) done(NOT_IMPLEMENTED);
}

std::optional<NakamaUserInfo> NakamaMockConnection::GetUserInfo() { return std::nullopt; }

void NakamaMockConnection::RefreshConnectionAsync(NetDone done) {
    if (done) done(NOT_IMPLEMENTED);
}

void NakamaMockConnection::UpdateUserName(const std::string&, NetDone done) {
    if (done) done(NOT_IMPLEMENTED);
}

} // namespace game
