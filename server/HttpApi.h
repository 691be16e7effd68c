#pragma once
// The HTTP API of the game server, independent of the transport: a parsed request in, a
// status and JSON body out. Authentication, sessions, accounts, RPCs and notifications.
#include "server/RpcHandlers.h"
#include "server/ServerSettings.h"
#include "server/Storage.h"
#include "server/TokenSigner.h"

#include <map>
#include <optional>
#include <string>

namespace server {

struct HttpRequest {
    std::string method; // "GET", "POST", ...
    std::string target; // path and query, still URL-encoded
    std::string authorization;
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string body;
};

// Splits "/a/b?x=1&y=%20" into the decoded path and query parameters.
struct ParsedTarget {
    std::string path;
    std::map<std::string, std::string> query;
};
std::optional<ParsedTarget> ParseTarget(const std::string& target);
std::optional<std::string> UrlDecode(std::string_view text);

class HttpApi {
  public:
    HttpApi(const ServerSettings& settings, Storage& storage, const TokenSigner& signer, RpcHandlers& rpcs);

    HttpResponse Handle(const HttpRequest& request);
    // The claims of a valid, unrevoked session token.
    std::optional<TokenClaims> VerifySession(std::string_view token) const;

  private:
    HttpResponse AuthenticateDevice(const ParsedTarget& target, const HttpRequest& request);
    HttpResponse RefreshSession(const HttpRequest& request);
    HttpResponse GetAccount(const TokenClaims& session);
    HttpResponse UpdateAccount(const TokenClaims& session, const HttpRequest& request);
    HttpResponse Logout(const TokenClaims& session, const HttpRequest& request);
    HttpResponse ListNotifications(const TokenClaims& session, const ParsedTarget& target);
    HttpResponse Rpc(const ParsedTarget& target, const HttpRequest& request);

    // Empty when the Basic key matches; otherwise the error answer.
    std::optional<HttpResponse> CheckServerKey(const HttpRequest& request) const;
    std::string IssuePair(const UserRecord& user, const std::string& tokenId, bool created) const;

    const ServerSettings& _settings;
    Storage& _storage;
    const TokenSigner& _signer;
    RpcHandlers& _rpcs;
};

} // namespace server
