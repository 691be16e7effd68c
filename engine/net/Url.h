#pragma once
// The parts of an http:// or ws:// URL that a plain-TCP client needs, checked so that a
// caller's text can never smuggle a second request line or header through the host or path.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct UrlTarget {
    std::string host;
    std::string port;
    std::string path; // origin form: "/path?query"

    // The Host header: the port only when it is not the scheme's default.
    std::string HostHeader(std::string_view defaultPort) const { return port == defaultPort ? host : host + ":" + port; }
};

// `scheme` is "http" or "ws" (default port 80 for both). Returns nothing, with the reason in
// `why`, for another scheme, credentials in the URL, a bad host or port, or a path with spaces
// or control characters.
std::optional<UrlTarget> ParseUrl(std::string_view url, std::string_view scheme, std::string& why);

// The URL without its query, for log lines: a query may carry tokens.
std::string UrlForLog(std::string_view url);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// No spaces or control characters: text that cannot end a request line or header early.
bool Printable(std::string_view text);

} // namespace engine
