// Match data of a live match, one message a line: "<op code> <payload>", the payload as the
// hub hands it to the match once its base64 is decoded. Two players, the match under way.
#include "server/SocialMatch.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class Sink final : public server::MatchSink {
  public:
    void SendToSession(const server::SessionHandle&, std::string_view envelope) override { sent += envelope.size(); }
    void MatchScored(const std::string&, int32_t points) override {
        if (points < 0) std::abort();
    }
    void Warning(const std::string&) override {}
    size_t sent = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sink sink;
    server::MatchConfig config;
    double now = 0;
    server::SocialMatch match("3f2b8c1e-9a4d-4e6b-8f0a-1c2d3e4f5a6b.dribblon", false, config, sink, now, 7);
    const protocol::Presence a{"00000000-0000-4000-8000-00000000000a", "session-a", "alice"};
    const protocol::Presence b{"00000000-0000-4000-8000-00000000000b", "session-b", "bob"};
    for (const auto& who : {a, b})
        if (match.Join(who, {}, now, [](const std::vector<protocol::Presence>&) {})) std::abort();
    now = config.startingSeconds + 0.1;
    match.Update(now);
    if (match.State() != protocol::SocialMatchState::Match) std::abort();

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool fromA = true;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        int64_t opCode = 0;
        const auto [payload, error] = std::from_chars(line.data(), line.data() + line.size(), opCode);
        if (error != std::errc()) continue;
        const std::string text(payload == line.data() + line.size() ? payload : payload + 1,
                               line.data() + line.size());
        match.OnData(fromA ? a.sessionId : b.sessionId, opCode, text, now);
        fromA = !fromA;
        now += 0.05;
        match.Update(now);
    }
    // Play the match out: the result and the scores.
    match.Update(now + config.matchSeconds + 1);
    return 0;
}
