#include "server/HttpApi.h"

#include "engine/core/Log.h"
#include "server/Crypto.h"
#include "server/protocol/Base64.h"
#include "server/protocol/WireJson.h"

#include <ctime>

namespace server {

using nlohmann::json;

namespace {

// gRPC status code -> HTTP status, as the protocol maps them.
int HttpStatusOf(int code) {
    switch (code) {
    case 3:
        return 400;
    case 5:
        return 404;
    case 6:
        return 409;
    case 7:
        return 403;
    case 8:
        return 429;
    case 16:
        return 401;
    default:
        return 500;
    }
}

HttpResponse Error(int code, const std::string& message) {
    return HttpResponse{HttpStatusOf(code), protocol::Dump(json{{"code", code}, {"message", message}})};
}

HttpResponse RpcError(int code, const std::string& message) {
    return HttpResponse{HttpStatusOf(code),
                        protocol::Dump(json{{"error", message}, {"message", message}, {"code", code}})};
}

HttpResponse Ok(const json& body) {
    return HttpResponse{200, protocol::Dump(body)};
}

int64_t Now() {
    return int64_t(std::time(nullptr));
}

bool HasControlOrSpace(std::string_view text, bool spaceAllowed) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || (!spaceAllowed && c == ' '))
            return true;
    }
    return false;
}

std::optional<std::string> ValidateUsername(const std::string& name) {
    if (name.empty() || name.size() > 128)
        return std::string("Username invalid, must be 1-128 bytes.");
    if (HasControlOrSpace(name, true))
        return std::string("Username invalid, no control characters allowed.");
    return std::nullopt;
}

// Body as a JSON object; an empty body counts as {}.
std::optional<json> BodyObject(const std::string& body) {
    if (body.find_first_not_of(" \t\r\n") == std::string::npos)
        return json::object();
    json j = json::parse(body, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    return j;
}

// A string field that may be absent or null; false when present with another type.
bool OptionalString(const json& object, const char* key, std::optional<std::string>& out) {
    const json* v = protocol::FindField(object, key);
    if (!v || v->is_null())
        return true;
    if (!v->is_string())
        return false;
    out = v->get<std::string>();
    return true;
}

std::optional<std::string> BearerToken(const std::string& header) {
    constexpr std::string_view PREFIX = "Bearer ";
    if (header.size() <= PREFIX.size() || header.compare(0, PREFIX.size(), PREFIX) != 0)
        return std::nullopt;
    return header.substr(PREFIX.size());
}

} // namespace

std::optional<std::string> UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size() || !std::isxdigit(uint8_t(text[i + 1])) ||
                !std::isxdigit(uint8_t(text[i + 2]))) {
                return std::nullopt;
            }
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<ParsedTarget> ParseTarget(const std::string& target) {
    ParsedTarget parsed;
    size_t q = target.find('?');
    auto path = UrlDecode(std::string_view(target).substr(0, q));
    if (!path)
        return std::nullopt;
    parsed.path = *path;
    if (q == std::string::npos)
        return parsed;
    std::string_view query = std::string_view(target).substr(q + 1);
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        size_t eq = pair.find('=');
        auto key = UrlDecode(pair.substr(0, eq));
        auto value = UrlDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (!key || !value)
            return std::nullopt;
        if (!key->empty())
            parsed.query.emplace(*key, *value);
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return parsed;
}

HttpApi::HttpApi(const ServerSettings& settings, Storage& storage, const TokenSigner& signer,
                 RpcHandlers& rpcs)
    : _settings(settings), _storage(storage), _signer(signer), _rpcs(rpcs) {}

std::optional<TokenClaims> HttpApi::VerifySession(std::string_view token) const {
    auto claims = _signer.Verify(TokenKind::Session, token, Now());
    if (!claims || _storage.IsRevoked(claims->tokenId))
        return std::nullopt;
    return claims;
}

std::optional<HttpResponse> HttpApi::CheckServerKey(const HttpRequest& request) const {
    constexpr std::string_view PREFIX = "Basic ";
    const std::string& header = request.authorization;
    if (header.size() <= PREFIX.size() || header.compare(0, PREFIX.size(), PREFIX) != 0) {
        return Error(16, "Server key required");
    }
    auto decoded = protocol::Base64Decode(std::string_view(header).substr(PREFIX.size()));
    if (!decoded)
        return Error(16, "Server key invalid");
    std::string key = decoded->substr(0, decoded->find(':'));
    if (!SecretEquals(key, _settings.serverKey))
        return Error(16, "Server key invalid");
    return std::nullopt;
}

std::string HttpApi::IssuePair(const UserRecord& user, const std::string& tokenId, bool created) const {
    int64_t now = Now();
    TokenClaims claims{tokenId, user.id, user.username, now + _settings.sessionSeconds, now};
    TokenClaims refresh = claims;
    refresh.expires = now + _settings.refreshSeconds;
    json body = json::object();
    protocol::SetIfNotZero(body, "created", created);
    body["token"] = _signer.Issue(TokenKind::Session, claims);
    body["refresh_token"] = _signer.Issue(TokenKind::Refresh, refresh);
    return protocol::Dump(body);
}

HttpResponse HttpApi::Handle(const HttpRequest& request) {
    auto target = ParseTarget(request.target);
    if (!target)
        return Error(3, "Malformed request URL");
    const std::string& path = target->path;
    const std::string& method = request.method;

    if (path == "/healthcheck" && method == "GET")
        return Ok(json::object());
    if (path == "/v2/account/authenticate/device" && method == "POST")
        return AuthenticateDevice(*target, request);
    if (path == "/v2/account/session/refresh" && method == "POST")
        return RefreshSession(request);
    if (path.rfind("/v2/rpc/", 0) == 0 || path == "/v2/rpc") {
        if (method != "POST")
            return RpcError(5, "RPC function not found");
        return Rpc(*target, request);
    }

    bool known = (path == "/v2/account" && (method == "GET" || method == "PUT")) ||
                 (path == "/v2/session/logout" && method == "POST") ||
                 (path == "/v2/notification" && method == "GET");
    if (!known)
        return Error(5, "Not Found");

    auto token = BearerToken(request.authorization);
    if (!token)
        return Error(16, "Auth token required");
    auto session = VerifySession(*token);
    if (!session)
        return Error(16, "Auth token invalid");

    if (path == "/v2/account")
        return method == "GET" ? GetAccount(*session) : UpdateAccount(*session, request);
    if (path == "/v2/session/logout")
        return Logout(*session, request);
    return ListNotifications(*session, *target);
}

HttpResponse HttpApi::AuthenticateDevice(const ParsedTarget& target, const HttpRequest& request) {
    if (auto denied = CheckServerKey(request))
        return *denied;
    auto body = BodyObject(request.body);
    if (!body)
        return Error(3, "Malformed request body");
    std::optional<std::string> deviceId;
    if (!OptionalString(*body, "id", deviceId))
        return Error(3, "Malformed request body");
    if (const json* vars = protocol::FindField(*body, "vars");
        vars && !vars->is_null() && !vars->is_object()) {
        return Error(3, "Malformed request body");
    }
    if (!deviceId || deviceId->empty())
        return Error(3, "Device ID is required.");
    if (deviceId->size() < 10 || deviceId->size() > 128)
        return Error(3, "Device ID invalid, must be 10-128 bytes.");
    if (HasControlOrSpace(*deviceId, false))
        return Error(3, "Device ID invalid, no spaces or control characters allowed.");

    bool create = true;
    if (auto it = target.query.find("create"); it != target.query.end()) {
        if (it->second == "false" || it->second == "0") {
            create = false;
        } else if (it->second != "true" && it->second != "1" && !it->second.empty()) {
            return Error(3, "Malformed create parameter");
        }
    }

    if (auto user = _storage.FindUserByDevice(*deviceId))
        return HttpResponse{200, IssuePair(*user, NewUuid(), false)};
    if (!create)
        return Error(5, "User account not found.");

    std::string username;
    if (auto it = target.query.find("username"); it != target.query.end())
        username = it->second;
    bool generated = username.empty();
    if (!generated) {
        if (auto invalid = ValidateUsername(username))
            return Error(3, *invalid);
    }
    int64_t now = Now();
    for (int attempt = 0; attempt < 5; ++attempt) {
        UserRecord user{NewUuid(), generated ? RandomLetters(10) : username, "", now, now, 0, 0};
        switch (_storage.CreateUserWithDevice(user, *deviceId)) {
        case StoreResult::Ok:
            engine::Log::Info("account " + user.id + " created for a new device");
            return HttpResponse{200, IssuePair(user, NewUuid(), true)};
        case StoreResult::NameTaken:
            if (!generated)
                return Error(6, "Username is already in use.");
            continue; // another generated name
        default:
            return Error(13, "Internal error");
        }
    }
    return Error(13, "Internal error");
}

HttpResponse HttpApi::RefreshSession(const HttpRequest& request) {
    if (auto denied = CheckServerKey(request))
        return *denied;
    auto body = BodyObject(request.body);
    std::optional<std::string> token;
    if (!body || !OptionalString(*body, "token", token))
        return Error(3, "Malformed request body");
    if (!token || token->empty())
        return Error(3, "Refresh token is required.");
    auto claims = _signer.Verify(TokenKind::Refresh, *token, Now());
    if (!claims || _storage.IsRevoked(claims->tokenId))
        return Error(16, "Refresh token invalid or expired.");
    auto user = _storage.FindUser(claims->userId);
    if (!user)
        return Error(16, "Refresh token invalid or expired.");
    return HttpResponse{200, IssuePair(*user, claims->tokenId, false)};
}

HttpResponse HttpApi::GetAccount(const TokenClaims& session) {
    auto user = _storage.FindUser(session.userId);
    if (!user)
        return Error(5, "User account not found.");
    json u = json::object();
    protocol::SetIfNotZero(u, "id", user->id);
    protocol::SetIfNotZero(u, "username", user->username);
    protocol::SetIfNotZero(u, "display_name", user->displayName);
    u["create_time"] = protocol::Rfc3339(user->createTime);
    u["update_time"] = protocol::Rfc3339(user->updateTime);
    json devices = json::array();
    for (const auto& id : _storage.DevicesOf(user->id))
        devices.push_back({{"id", id}});
    json body = {{"user", u}};
    protocol::SetIfNotZero(body, "devices", devices);
    return Ok(body);
}

HttpResponse HttpApi::UpdateAccount(const TokenClaims& session, const HttpRequest& request) {
    auto body = BodyObject(request.body);
    std::optional<std::string> username;
    std::optional<std::string> displayName;
    if (!body || !OptionalString(*body, "username", username) ||
        !OptionalString(*body, "display_name", displayName)) {
        return Error(3, "Malformed request body");
    }
    if (username) {
        if (auto invalid = ValidateUsername(*username))
            return Error(3, *invalid);
    }
    if (displayName && (displayName->size() > 255 || HasControlOrSpace(*displayName, true))) {
        return Error(3, "Display name invalid, must be 0-255 bytes without control characters.");
    }
    switch (_storage.UpdateAccount(session.userId, username, displayName, Now())) {
    case StoreResult::Ok:
        return Ok(json::object());
    case StoreResult::NameTaken:
        return Error(6, "Username is already in use.");
    case StoreResult::NotFound:
        return Error(5, "User account not found.");
    default:
        return Error(13, "Internal error");
    }
}

HttpResponse HttpApi::Logout(const TokenClaims& session, const HttpRequest& request) {
    auto body = BodyObject(request.body);
    std::optional<std::string> token;
    std::optional<std::string> refresh;
    if (!body || !OptionalString(*body, "token", token) || !OptionalString(*body, "refresh_token", refresh)) {
        return Error(3, "Malformed request body");
    }
    // Only tokens of the caller's own account can be revoked.
    int64_t until = Now() + std::max(_settings.sessionSeconds, _settings.refreshSeconds);
    std::vector<std::string> ids = {session.tokenId};
    if (token) {
        if (auto c = _signer.Verify(TokenKind::Session, *token, Now()); c && c->userId == session.userId)
            ids.push_back(c->tokenId);
    }
    if (refresh) {
        if (auto c = _signer.Verify(TokenKind::Refresh, *refresh, Now()); c && c->userId == session.userId)
            ids.push_back(c->tokenId);
    }
    for (const auto& id : ids) {
        if (_storage.RevokeToken(id, until) != StoreResult::Ok)
            return Error(13, "Internal error");
    }
    return Ok(json::object());
}

HttpResponse HttpApi::ListNotifications(const TokenClaims& session, const ParsedTarget& target) {
    int limit = 100;
    if (auto it = target.query.find("limit"); it != target.query.end()) {
        auto v = protocol::ReadInt64(json(it->second));
        if (!v || *v < 1 || *v > 100)
            return Error(3, "Invalid limit - limit must be between 1 and 100.");
        limit = int(*v);
    }
    json list = json::array();
    for (const auto& n : _storage.NotificationsOf(session.userId, limit)) {
        list.push_back({{"id", n.id},
                        {"subject", n.subject},
                        {"content", n.content},
                        {"code", n.code},
                        {"sender_id", n.senderId},
                        {"create_time", protocol::Rfc3339(n.createTime)},
                        {"persistent", true}});
    }
    json body = json::object();
    protocol::SetIfNotZero(body, "notifications", list);
    return Ok(body);
}

HttpResponse HttpApi::Rpc(const ParsedTarget& target, const HttpRequest& request) {
    std::string id = target.path.size() > 8 ? target.path.substr(8) : std::string();
    if (id.empty())
        return RpcError(3, "RPC ID must be set");

    auto token = BearerToken(request.authorization);
    if (!token)
        return RpcError(16, "Auth token required");
    auto session = VerifySession(*token);
    if (!session)
        return RpcError(16, "Auth token invalid");
    if (!RpcHandlers::Exists(id))
        return RpcError(5, "RPC function not found");

    bool unwrap = target.query.count("unwrap") > 0;
    std::string payload;
    if (unwrap) {
        payload = request.body;
    } else if (request.body.find_first_not_of(" \t\r\n") != std::string::npos) {
        json body = json::parse(request.body, nullptr, false);
        if (!body.is_string())
            return RpcError(3, "Unable to parse request body: expected a JSON string");
        payload = body.get<std::string>();
    }
    RpcResult result = _rpcs.Call(id, Caller{session->userId, session->username}, payload);
    if (!result.Ok())
        return RpcError(result.code, result.message);
    if (unwrap)
        return HttpResponse{200, result.payload};
    json body = json::object();
    protocol::SetIfNotZero(body, "payload", result.payload);
    return Ok(body);
}

} // namespace server
