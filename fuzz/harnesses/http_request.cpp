// One HTTP request as the listener hands it to the API: "METHOD TARGET", a line with the
// Authorization header, then the body. "$KEY" and "$SESSION" in the header line stand for
// the right server key and a live session token, so the fuzzer gets past the checks.
#include "fuzz/support/ServerRig.h"
#include "server/HttpApi.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view NextLine(std::string_view& rest) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

std::string Expand(std::string_view header, const fuzzrig::ServerRig& rig) {
    if (header == "$KEY") return "Basic ZGVmYXVsdGtleTo=";
    if (header == "$SESSION") return "Bearer " + rig.PlayerToken();
    return std::string(header);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzrig::ServerRig rig;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view first = NextLine(rest);
    const size_t space = first.find(' ');
    if (space == std::string_view::npos) return 0;
    server::HttpRequest request;
    request.method = std::string(first.substr(0, space));
    request.target = std::string(first.substr(space + 1));
    request.authorization = Expand(NextLine(rest), rig);
    request.body = std::string(rest);
    // The listener only passes targets Beast parsed: no line breaks, no empty target.
    if (request.target.empty() || request.target.find_first_of("\r\n") != std::string::npos) return 0;

    int answers = 0;
    rig.Api().Handle(request, [&](server::HttpResponse response) {
        ++answers;
        if (response.status < 100 || response.status > 599) std::abort();
    });
    rig.Drain([&] { return answers > 0; });
    if (answers != 1) std::abort(); // every request is answered exactly once
    return 0;
}
