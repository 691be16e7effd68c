// Base64 text from the wire (match data, server keys, token segments).
#include "server/protocol/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = protocol::Base64Decode(text);
    if (!decoded) return 0;
    // Whatever decodes must come back the same through both encoders.
    if (protocol::Base64Decode(protocol::Base64Encode(*decoded)) != decoded) std::abort();
    if (protocol::Base64Decode(protocol::Base64UrlEncode(*decoded)) != decoded) std::abort();
    return 0;
}
