#include "game/network/NakamaMockConnection.h"

#include "game/network/ZentoRPC.h"

namespace game {

namespace {
constexpr const char* NOT_IMPLEMENTED = "not implemented offline";
}

void NakamaMockConnection::Init() {
    if (!_events) _events = std::make_unique<NakamaConnectionEvents>();
}

void NakamaMockConnection::LoginAsync(const NakamaConnectionConfig&, const std::string&, std::function<void()> done) {
    if (done) done();
}

void NakamaMockConnection::SendRpcAsync(const std::string& rpc, const std::string&, NetCompletion<StringMap> done) {
    if (rpc == ZentoRPC::GET_MATCH) return done(NetResult<StringMap>{StringMap{{"matchId", MOCK_MATCH_ID}}, ""});
    done(NetResult<StringMap>{std::nullopt, ""});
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
