/*
 * Cuts a URL into host, port and path by hand and refuses text that could not go unchanged into a
 * request. ParseUrl checks the scheme, splits the rest into authority and path, then tests each
 * piece; the first failure fills `why` and ends the parse.
 */
#include "engine/net/Url.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::tolower is undefined for negative values other than EOF,
               // which a signed char can hold.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Empty text passes, so a caller that needs content, like the host check, tests for that
// separately.
bool Printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c != 0x7f; });
}

std::optional<UrlTarget> ParseUrl(std::string_view url, std::string_view scheme, std::string& why) {
    const std::string prefix = std::string(scheme) + "://";
    const std::string secure = std::string(scheme) + "s://";
    if (url.size() >= secure.size() && EqualsIgnoringCase(url.substr(0, secure.size()), secure)) {
        why = secure + " is not supported";
        return std::nullopt;
    }
    if (url.size() < prefix.size() || !EqualsIgnoringCase(url.substr(0, prefix.size()), prefix)) {
        why = "not a " + prefix + " URL";
        return std::nullopt;
    }
    std::string_view rest = url.substr(prefix.size());
    size_t end = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, end);
    std::string_view path = rest.substr(end);
    path = path.substr(0, std::min(path.find('#'), path.size()));
    if (authority.find('@') != std::string_view::npos) {
        why = "credentials in the URL are not supported";
        return std::nullopt;
    }
    UrlTarget target;
    target.port = "80";
    std::string_view port;
    // An IPv6 address has colons of its own, so the port is looked for after the closing bracket.
    if (!authority.empty() && authority.front() == '[') { // [::1]:8080
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            why = "bad host";
            return std::nullopt;
        }
        target.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            why = "bad host";
            return std::nullopt;
        }
        if (!after.empty()) port = after.substr(1);
    } else {
        size_t colon = authority.find(':');
        target.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (target.host.empty() || !Printable(target.host)) {
        why = "bad host";
        return std::nullopt;
    }
    // ends_with catches "host:", whose empty port would otherwise quietly become 80.
    if (!port.empty() || authority.ends_with(':')) {
        int number = 0;
        // Five digits at most keep std::stoi from overflowing; "99999" still parses and then fails
        // the range check.
        bool digits = !port.empty() && port.size() <= 5 &&
                      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) number = std::stoi(std::string(port));
        if (!digits || number < 1 || number > 65535) {
            why = "bad port";
            return std::nullopt;
        }
        target.port = std::string(port);
    }
    if (!Printable(path)) {
        why = "the path holds spaces or control characters";
        return std::nullopt;
    }
    target.path = path.empty() ? "/" : path.front() == '?' ? "/" + std::string(path) : std::string(path);
    return target;
}

std::string UrlForLog(std::string_view url) { return std::string(url.substr(0, std::min(url.find('?'), url.size()))); }


} // namespace engine
