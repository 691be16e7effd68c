// Text messages of one socket session, one envelope a line, as the WebSocket code hands them
// to the hub: requests, RPCs, match joins, leaves and match data. "$MATCH" stands for a
// private match made for the input, so joins and match data reach a real match.
#include "fuzz/support/ServerRig.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzrig::ServerRig rig;
    std::string input(reinterpret_cast<const char*>(data), size);
    const std::string matchId = rig.Matches().CreatePrivate(rig.Now());
    ReplaceAll(input, "$MATCH", matchId);

    fuzzrig::RecordingConnection connection;
    const std::string session = rig.Hub().Open(rig.Player(), connection, "127.0.0.1:1");
    std::string_view rest(input);
    while (!rest.empty() && !connection.closed) {
        const size_t end = rest.find('\n');
        rig.Hub().OnText(session, rest.substr(0, end));
        rig.Advance(0.05);
        rig.Drain([] { return true; });
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    rig.Hub().Close(session, "fuzz input done");
    // Long enough for an empty match to close, so matches do not pile up across inputs.
    rig.Advance(120);
    rig.Matches().Tick(rig.Now());
    rig.Drain([] { return true; });
    return 0;
}
