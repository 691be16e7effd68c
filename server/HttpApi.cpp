/*
 * Routes HTTP requests for accounts, sessions, notifications and RPCs, and builds their JSON
 * answers. Handle decodes the target, picks a handler by path and method and checks the
 * credentials that route needs. A handler rejects bad input at once; otherwise it passes one
 * lambda to the StorageService to work on the Storage, and a second one, posted through _here,
 * that turns the outcome into a response and calls done. RPCs go to RpcHandlers instead. The
 * request, the parsed target and the claims may be gone when the second lambda runs, so both
 * lambdas hold copies. Login, refresh and logout are tied together by the token id that a token
 * pair shares.
 */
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
    // Codes without a case become 500, among them the 13 that the handlers use for internal
    // errors.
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

// The body keeps the unmapped code, so Error(5, "Not Found") answers HTTP 404 with "code": 5
// inside.
HttpResponse Error(int code, const std::string& message) {
    return HttpResponse{HttpStatusOf(code), protocol::Dump(json{{"code", code}, {"message", message}})};
}

// RPC failures repeat the text under "error" as well as "message"; the other routes send "message"
// alone. Rpc and the RPC branch of Handle must use this form even for token errors.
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

// The loop variable is unsigned on purpose: bytes of 0x80 and above, as in UTF-8 names, would be
// negative where char is signed and would then count as control characters. Tabs and newlines are
// below 0x20, so they are refused even when spaceAllowed is true.
bool HasControlOrSpace(std::string_view text, bool spaceAllowed) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || (!spaceAllowed && c == ' '))
            return true;
    }
    return false;
}

// Returns the error text, or nullopt when the name is acceptable. The limit counts bytes, not
// characters: 65 two-byte letters make 130 bytes and are refused.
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
    // With exceptions turned off, a syntax error yields a discarded value. That value is not an
    // object, so broken JSON and valid JSON of another type, such as [1], both end as nullopt
    // below.
    json j = json::parse(body, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    return j;
}

// A string field that may be absent or null; false when present with another type.
bool OptionalString(const json& object, const char* key, std::optional<std::string>& out) {
    // Absent and null both leave out untouched, so a caller that needs the field has to test the
    // optional itself.
    const json* v = protocol::FindField(object, key);
    if (!v || v->is_null())
        return true;
    if (!v->is_string())
        return false;
    out = v->get<std::string>();
    return true;
}

// The scheme must match exactly, including case and the single space. A header holding the prefix
// and nothing after it gives nullopt, so a returned token has at least one character.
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
            // Both digits must exist and be hexadecimal before stoi sees them, since stoi throws
            // on text such as "zz" and would accept a sign or leading space. "%4" at the end of
            // the text fails here. The casts keep isxdigit defined for bytes above 0x7F.
            if (i + 2 >= text.size() || !std::isxdigit(uint8_t(text[i + 1])) ||
                !std::isxdigit(uint8_t(text[i + 2]))) {
                return std::nullopt;
            }
            out += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            // Skips the two digits; the loop's own ++i steps past the percent sign. For "%20a" at
            // i = 0, a space is added, i becomes 2 and the next round reads 'a'.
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
    // The split at '?' comes before decoding, so an encoded "%3F" stays part of the path. Without
    // a '?', q is npos and substr takes the whole target.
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
        // Splitting at '&' and '=' also precedes decoding, so "a=1%262" gives a the value "1&2".
        // Only the first '=' separates: "a=b=c" gives a the value "b=c". A key without '=' gets an
        // empty value, which is how a bare "unwrap" is seen.
        size_t eq = pair.find('=');
        auto key = UrlDecode(pair.substr(0, eq));
        auto value = UrlDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (!key || !value)
            return std::nullopt;
        // Pairs with an empty key are dropped, as in "x=1&&y=2". emplace does not overwrite, so in
        // "a=1&a=2" the first value, 1, stays.
        if (!key->empty())
            parsed.query.emplace(*key, *value);
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return parsed;
}

// Keeps references to everything but the post function, so those objects must outlive this one.
// Several handlers also capture this in their callbacks, so the HttpApi itself must live until the
// pending store answers have run.
HttpApi::HttpApi(const ServerSettings& settings, StorageService& storage, const TokenSigner& signer,
                 RpcHandlers& rpcs, LogLimiter& limiter, StorageService::Post here)
    : _settings(settings), _storage(storage), _signer(signer), _rpcs(rpcs), _limiter(limiter), _here(std::move(here)) {}

// The token is verified first because the id to look up among the revoked ones comes from its
// claims. Asking for the Session kind keeps a refresh token from being used in its place.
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
    // The key is the part before the first colon, as in Basic credentials with the key as user
    // name: "abc:" and "abc:xyz" both give "abc". Without a colon find returns npos and the whole
    // text is compared.
    std::string key = decoded->substr(0, decoded->find(':'));
    if (!SecretEquals(key, _settings.serverKey))
        return Error(16, "Server key invalid");
    return std::nullopt;
}

// Both tokens carry the same tokenId and differ in kind and expiry, so revoking that one id ends
// the pair. Both lifetimes count from the same now: with 60 and 3600 seconds, a pair issued at
// 1000 expires at 1060 and 4600.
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

void HttpApi::Handle(const HttpRequest& request, Done done) {
    auto target = ParseTarget(request.target);
    if (!target)
        return done(Error(3, "Malformed request URL"));
    const std::string& path = target->path;
    const std::string& method = request.method;

    // These routes come before the session check below: the health check needs no credentials,
    // login and refresh use the server key, and Rpc checks the token itself to answer in its own
    // error form.
    if (path == "/healthcheck" && method == "GET")
        return done(Ok(json::object()));
    if (path == "/v2/account/authenticate/device" && method == "POST")
        return AuthenticateDevice(*target, request, std::move(done));
    if (path == "/v2/account/session/refresh" && method == "POST")
        return RefreshSession(request, std::move(done));
    // rfind with position 0 is a prefix test. The bare "/v2/rpc" is let in too, so that Rpc can
    // report the missing id.
    if (path.rfind("/v2/rpc/", 0) == 0 || path == "/v2/rpc") {
        if (method != "POST")
            return done(RpcError(5, "RPC function not found"));
        return Rpc(*target, request, std::move(done));
    }

    // Decided before the token is looked at, so an unknown path, or a known one with the wrong
    // method, gives 404 even without a token. A new session route must be added here and to the
    // dispatch below; whatever passes this test and is not dispatched there falls through to
    // ListNotifications.
    bool known = (path == "/v2/account" && (method == "GET" || method == "PUT")) ||
                 (path == "/v2/session/logout" && method == "POST") ||
                 (path == "/v2/notification" && method == "GET");
    if (!known)
        return done(Error(5, "Not Found"));

    auto token = BearerToken(request.authorization);
    if (!token)
        return done(Error(16, "Auth token required"));
    auto session = VerifySession(*token);
    if (!session)
        return done(Error(16, "Auth token invalid"));

    if (path == "/v2/account") {
        return method == "GET" ? GetAccount(*session, std::move(done))
                               : UpdateAccount(*session, request, std::move(done));
    }
    if (path == "/v2/session/logout")
        return Logout(*session, request, std::move(done));
    ListNotifications(*session, *target, std::move(done));
}

// Finds the account of a device or creates it, then issues a token pair with a new token id. Input
// is checked here on the API's thread, while the lookup and creation run as one piece of work on
// the store.
void HttpApi::AuthenticateDevice(const ParsedTarget& target, const HttpRequest& request, Done done) {
    if (auto denied = CheckServerKey(request))
        return done(*denied);
    auto body = BodyObject(request.body);
    if (!body)
        return done(Error(3, "Malformed request body"));
    std::optional<std::string> deviceId;
    if (!OptionalString(*body, "id", deviceId))
        return done(Error(3, "Malformed request body"));
    if (const json* vars = protocol::FindField(*body, "vars");
        vars && !vars->is_null() && !vars->is_object()) {
        return done(Error(3, "Malformed request body"));
    }
    if (!deviceId || deviceId->empty())
        return done(Error(3, "Device ID is required."));
    if (deviceId->size() < 10 || deviceId->size() > 128)
        return done(Error(3, "Device ID invalid, must be 10-128 bytes."));
    if (HasControlOrSpace(*deviceId, false))
        return done(Error(3, "Device ID invalid, no spaces or control characters allowed."));

    // An absent or empty "create" means true, like "true" and "1". The comparison is exact, so
    // "True" is refused.
    bool create = true;
    if (auto it = target.query.find("create"); it != target.query.end()) {
        if (it->second == "false" || it->second == "0") {
            create = false;
        } else if (it->second != "true" && it->second != "1" && !it->second.empty()) {
            return done(Error(3, "Malformed create parameter"));
        }
    }
    std::string username;
    if (auto it = target.query.find("username"); it != target.query.end())
        username = it->second;

    // Carries the result from the store's thread to the callback: with error set, user and created
    // are not read.
    struct Outcome {
        std::optional<HttpResponse> error;
        UserRecord user;
        bool created = false;
    };
    // The user name is checked only for a new account: an existing one ignores it.
    bool generated = username.empty();
    std::optional<std::string> invalidName = generated ? std::nullopt : ValidateUsername(username);
    // Makes a new id on each call, and a new name if the client gave none. now is captured once,
    // so later candidates keep the request's time.
    auto candidateFor = [generated, username, now = Now()] {
        return UserRecord{NewTimeOrderedUuid(), generated ? RandomLetters(10) : username, "", now, now, 0, 0};
    };
    // Stays empty when creation is off or the name is invalid, which turns the store call into a
    // pure lookup. An existing device can thus still log in with a bad username parameter, which
    // matters only if the device is unknown.
    std::optional<UserRecord> first;
    if (create && !invalidName)
        first = candidateFor();
    // Runs on the store's thread, hence the captures by value. The retries serve generated names
    // that collide: after five taken names the request ends as an internal error.
    auto work = [deviceId = *deviceId, create, generated, invalidName, candidateFor, first](Storage& s) -> Outcome {
        std::optional<UserRecord> candidate = first;
        for (int attempt = 0; attempt < 5; ++attempt) {
            UserRecord user;
            switch (s.UserOfDevice(deviceId, candidate ? &*candidate : nullptr, user)) {
            case StoreResult::Ok: {
                // The store fills user with the account it found or made. Matching the candidate's
                // fresh id shows that this call made it; a device that already had an account
                // returns a different id. Retries replace the candidate, so the comparison must
                // use the current one and not first.
                bool created = candidate && user.id == candidate->id;
                return {std::nullopt, std::move(user), created};
            }
            case StoreResult::NotFound:
                // The name error held back earlier surfaces here, now that the device is known to
                // have no account. With create=false the answer is 404, whatever the name.
                if (create && invalidName)
                    return {Error(3, *invalidName), {}, false};
                return {Error(5, "User account not found."), {}, false};
            case StoreResult::NameTaken:
                if (!generated)
                    return {Error(6, "Username is already in use."), {}, false};
                candidate = candidateFor(); // another generated name
                continue;
            default:
                return {Error(13, "Internal error"), {}, false};
            }
        }
        return {Error(13, "Internal error"), {}, false};
    };
    // Receives the same first candidate as the work, so both refer to one id and name; calling
    // candidateFor again here would produce a different account.
    ReadAhead ahead{ReadAhead::Kind::UserOfDevice, *deviceId, first};
    _storage.Run<Outcome>(
        work, _here,
        [this, done = std::move(done)](std::optional<Outcome> outcome) {
            if (!outcome)
                return done(Error(13, "Internal error"));
            if (outcome->error)
                return done(*outcome->error);
            if (outcome->created)
                _limiter.Info("account created for a new device");
            done(HttpResponse{200, IssuePair(outcome->user, NewUuid(), outcome->created)});
        },
        std::move(ahead));
}

// Exchanges a refresh token for a new pair. The user is read from the store again, so the new
// tokens carry the current username, not the one in the old claims, and a user who no longer
// exists is refused.
void HttpApi::RefreshSession(const HttpRequest& request, Done done) {
    if (auto denied = CheckServerKey(request))
        return done(*denied);
    auto body = BodyObject(request.body);
    std::optional<std::string> token;
    if (!body || !OptionalString(*body, "token", token))
        return done(Error(3, "Malformed request body"));
    if (!token || token->empty())
        return done(Error(3, "Refresh token is required."));
    auto claims = _signer.Verify(TokenKind::Refresh, *token, Now());
    if (!claims || _storage.IsRevoked(claims->tokenId))
        return done(Error(16, "Refresh token invalid or expired."));
    _storage.Run<std::optional<UserRecord>>(
        [userId = claims->userId](Storage& s) { return s.FindUser(userId); }, _here,
        [this, tokenId = claims->tokenId, done = std::move(done)](std::optional<std::optional<UserRecord>> user) {
            // Two levels of optional: the outer one is empty when the store work failed (500), the
            // inner one when the user was not found (401).
            if (!user)
                return done(Error(13, "Internal error"));
            if (!*user)
                return done(Error(16, "Refresh token invalid or expired."));
            // Keeps the old token id, so a later logout with any pair of this login also covers
            // the pairs refreshed from it. Both expiry times start again from now.
            done(HttpResponse{200, IssuePair(**user, tokenId, false)});
        },
        ReadAhead{ReadAhead::Kind::User, claims->userId, std::nullopt});
}

void HttpApi::GetAccount(const TokenClaims& session, Done done) {
    struct Account {
        UserRecord user;
        std::vector<std::string> devices;
    };
    // Reads the user and the devices in one piece of work. As in RefreshSession, an empty inner
    // optional means no such user, an empty outer one a failed run.
    auto work = [userId = session.userId](Storage& s) -> std::optional<Account> {
        auto user = s.FindUser(userId);
        if (!user)
            return std::nullopt;
        return Account{std::move(*user), s.DevicesOf(userId)};
    };
    _storage.Run<std::optional<Account>>(
        work, _here,
        [done = std::move(done)](auto account) {
            if (!account)
                return done(Error(13, "Internal error"));
            if (!*account)
                return done(Error(5, "User account not found."));
            const UserRecord& user = (*account)->user;
            json u = json::object();
            protocol::SetIfNotZero(u, "id", user.id);
            protocol::SetIfNotZero(u, "username", user.username);
            protocol::SetIfNotZero(u, "display_name", user.displayName);
            u["create_time"] = protocol::Rfc3339(user.createTime);
            u["update_time"] = protocol::Rfc3339(user.updateTime);
            json devices = json::array();
            // The inner braces form a key and value pair, so each entry becomes an object like
            // {"id": "..."}, not a plain string.
            for (const auto& id : (*account)->devices)
                devices.push_back({{"id", id}});
            json body = {{"user", u}};
            protocol::SetIfNotZero(body, "devices", devices);
            done(Ok(body));
        },
        ReadAhead{ReadAhead::Kind::User, session.userId, std::nullopt});
}

void HttpApi::UpdateAccount(const TokenClaims& session, const HttpRequest& request, Done done) {
    auto body = BodyObject(request.body);
    std::optional<std::string> username;
    std::optional<std::string> displayName;
    if (!body || !OptionalString(*body, "username", username) ||
        !OptionalString(*body, "display_name", displayName)) {
        return done(Error(3, "Malformed request body"));
    }
    // A field that was absent or null stays nullopt and is passed on that way, distinct from an
    // empty string. An empty username is refused by ValidateUsername, while an empty display name
    // is accepted.
    if (username) {
        if (auto invalid = ValidateUsername(*username))
            return done(Error(3, *invalid));
    }
    if (displayName && (displayName->size() > 255 || HasControlOrSpace(*displayName, true))) {
        return done(Error(3, "Display name invalid, must be 0-255 bytes without control characters."));
    }
    _storage.Run<StoreResult>(
        [userId = session.userId, username, displayName, now = Now()](Storage& s) {
            return s.UpdateAccount(userId, username, displayName, now);
        },
        _here,
        [done = std::move(done)](std::optional<StoreResult> result) {
            // value_or folds a run that gave no result into Failed, so both reach the default case
            // and answer 500.
            switch (result.value_or(StoreResult::Failed)) {
            case StoreResult::Ok:
                return done(Ok(json::object()));
            case StoreResult::NameTaken:
                return done(Error(6, "Username is already in use."));
            case StoreResult::NotFound:
                return done(Error(5, "User account not found."));
            default:
                return done(Error(13, "Internal error"));
            }
        });
}

// Revokes the caller's token id plus those of the tokens named in the body. A body token that does
// not verify, or belongs to another user, is skipped without an error.
void HttpApi::Logout(const TokenClaims& session, const HttpRequest& request, Done done) {
    auto body = BodyObject(request.body);
    std::optional<std::string> token;
    std::optional<std::string> refresh;
    if (!body || !OptionalString(*body, "token", token) || !OptionalString(*body, "refresh_token", refresh)) {
        return done(Error(3, "Malformed request body"));
    }
    // Only tokens of the caller's own account can be revoked.
    int64_t until = Now() + std::max(_settings.sessionSeconds, _settings.refreshSeconds);
    // May hold duplicates: sending both tokens of the current pair gives the same id three times.
    // RevokeToken then has to answer Ok for the repeats too, or the logout fails.
    std::vector<std::string> ids = {session.tokenId};
    if (token) {
        if (auto c = _signer.Verify(TokenKind::Session, *token, Now()); c && c->userId == session.userId)
            ids.push_back(c->tokenId);
    }
    if (refresh) {
        if (auto c = _signer.Verify(TokenKind::Refresh, *refresh, Now()); c && c->userId == session.userId)
            ids.push_back(c->tokenId);
    }
    auto work = [ids, until](Storage& s) {
        for (const auto& id : ids) {
            if (s.RevokeToken(id, until) != StoreResult::Ok)
                return false;
            s.Publish(EventPayload(StoreEvent{id, std::nullopt}));
        }
        return true;
    };
    _storage.Run<bool>(work, _here, [this, ids, done = std::move(done)](std::optional<bool> revoked) {
        if (!revoked || !*revoked)
            return done(Error(13, "Internal error"));
        // Runs after the store has accepted the whole list, so a failed logout marks nothing here.
        // VerifySession and RefreshSession consult IsRevoked on this same service.
        for (const auto& id : ids)
            _storage.MarkRevoked(id);
        done(Ok(json::object()));
    });
}

void HttpApi::ListNotifications(const TokenClaims& session, const ParsedTarget& target, Done done) {
    int limit = 100;
    if (auto it = target.query.find("limit"); it != target.query.end()) {
        // The query value is text, so it is wrapped as a JSON string for ReadInt64. The range is
        // checked on the 64-bit value before narrowing to int. Without the parameter the limit is
        // 100; 0 and 101 are refused.
        auto v = protocol::ReadInt64(json(it->second));
        if (!v || *v < 1 || *v > 100)
            return done(Error(3, "Invalid limit - limit must be between 1 and 100."));
        limit = int(*v);
    }
    _storage.Run<std::vector<NotificationRecord>>(
        [userId = session.userId, limit](Storage& s) { return s.NotificationsOf(userId, limit); }, _here,
        [done = std::move(done)](auto notifications) {
            if (!notifications)
                return done(Error(13, "Internal error"));
            json list = json::array();
            for (const auto& n : *notifications) {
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
            done(Ok(body));
        });
}

void HttpApi::Rpc(const ParsedTarget& target, const HttpRequest& request, Done done) {
    // "/v2/rpc/" has 8 characters, so "/v2/rpc/echo" gives "echo". Both "/v2/rpc" and "/v2/rpc/"
    // give an empty id and answer 400.
    std::string id = target.path.size() > 8 ? target.path.substr(8) : std::string();
    if (id.empty())
        return done(RpcError(3, "RPC ID must be set"));

    // The token comes before the lookup of the id, so a caller without a session gets 401 whether
    // or not the function exists.
    auto token = BearerToken(request.authorization);
    if (!token)
        return done(RpcError(16, "Auth token required"));
    auto session = VerifySession(*token);
    if (!session)
        return done(RpcError(16, "Auth token invalid"));
    if (!RpcHandlers::Exists(id))
        return done(RpcError(5, "RPC function not found"));

    // Presence alone counts: "unwrap=false" unwraps as well. When set, bodies pass as raw text in
    // both directions; otherwise the payload travels as a string inside JSON.
    bool unwrap = target.query.count("unwrap") > 0;
    std::string payload;
    if (unwrap) {
        payload = request.body;
    } else if (request.body.find_first_not_of(" \t\r\n") != std::string::npos) {
        json body = json::parse(request.body, nullptr, false);
        // The wrapped form needs a JSON string: a body of "hi" with its quotes gives the payload
        // hi, while {"a":1} sent as a plain object is refused. A blank body skips this and leaves
        // the payload empty.
        if (!body.is_string())
            return done(RpcError(3, "Unable to parse request body: expected a JSON string"));
        payload = body.get<std::string>();
    }
    _rpcs.Call(id, Caller{session->userId, session->username}, payload,
               [unwrap, done = std::move(done)](RpcResult result) {
                   if (!result.Ok())
                       return done(RpcError(result.code, result.message));
                   if (unwrap)
                       return done(HttpResponse{200, result.payload});
                   json body = json::object();
                   protocol::SetIfNotZero(body, "payload", result.payload);
                   done(Ok(body));
               });
}

} // namespace server
