#pragma once
// The HTTP API of the game server, independent of the transport: a parsed request in, a
// status and JSON body out (later, once the store has answered and what it wrote is
// durable). Authentication, sessions, accounts, RPCs and notifications.
#include "server/LogLimiter.h"
#include "server/RpcHandlers.h"
#include "server/ServerSettings.h"
#include "server/StorageService.h"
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
    using Done = std::function<void(HttpResponse)>;
    // `here` runs a task on the thread that owns this API (its shard).
    // New accounts are logged through `limiter`: a count per window, not a line each.
    HttpApi(const ServerSettings& settings, StorageService& storage, const TokenSigner& signer, RpcHandlers& rpcs,
            LogLimiter& limiter, StorageService::Post here);

    // `done` runs exactly once, on this API's thread: at once or after the store answered.
    void Handle(const HttpRequest& request, Done done);
    // The claims of a valid, unrevoked session token.
    std::optional<TokenClaims> VerifySession(std::string_view token) const;

  private:
    void AuthenticateDevice(const ParsedTarget& target, const HttpRequest& request, Done done);
    void RefreshSession(const HttpRequest& request, Done done);
    void GetAccount(const TokenClaims& session, Done done);
    void UpdateAccount(const TokenClaims& session, const HttpRequest& request, Done done);
    void Logout(const TokenClaims& session, const HttpRequest& request, Done done);
    void ListNotifications(const TokenClaims& session, const ParsedTarget& target, Done done);
    void Rpc(const ParsedTarget& target, const HttpRequest& request, Done done);

    // Empty when the Basic key matches; otherwise the error answer.
    std::optional<HttpResponse> CheckServerKey(const HttpRequest& request) const;
    std::string IssuePair(const UserRecord& user, const std::string& tokenId, bool created) const;

    const ServerSettings& _settings;
    StorageService& _storage;
    const TokenSigner& _signer;
    RpcHandlers& _rpcs;
    LogLimiter& _limiter;
    StorageService::AnswerTo _here;
};

} // namespace server
