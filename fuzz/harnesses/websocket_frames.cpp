// A client's bytes after the WebSocket upgrade, as the server's socket reads them: the first
// byte picks how the rest is split into reads, so frames arrive whole and cut anywhere.
#include "server/WebSocketFrames.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t step = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr size_t MAX = 512;
    server::WsFrameReader reader(MAX);
    std::string kept;
    for (size_t at = 0; at < bytes.size(); at += step) {
        kept += bytes.substr(at, step);
        std::string_view input = kept;
        while (true) {
            const size_t before = input.size();
            server::WsEvent e = reader.Next(input);
            if (e.kind == server::WsEvent::Kind::NeedMore) break;
            if (e.kind == server::WsEvent::Kind::Fail) return 0;
            // Every event uses bytes; no message passes the limit; control payloads stay short.
            if (input.size() >= before) std::abort();
            if (e.kind == server::WsEvent::Kind::Message && e.payload.size() > MAX) std::abort();
            if (e.kind != server::WsEvent::Kind::Message && e.payload.size() > 125) std::abort();
        }
        // A partial frame never holds more than one frame's header and the limit.
        if (input.size() > MAX + 14 + step) std::abort();
        kept.erase(0, kept.size() - input.size());
    }
    return 0;
}
