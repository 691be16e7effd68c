/*
 * Gives each install a lasting random token and passes it, and the messages the player opened, to
 * event listeners. The constructor settles the token, so it is ready before CreateDefaultApp
 * announces it. The dependency answer and the token go through the main-thread queue, whereas Open
 * logs and notifies directly.
 */
#include "engine/services/PushMessaging.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/storage/Preferences.h"

#include <random>

namespace engine {
namespace {

constexpr const char* TOKEN_PREF = "engine_push_token";

// Exactly 64 lowercase hex digits; an absent, cut or edited preference fails this and is replaced
// by the constructor.
bool LooksLikeToken(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string NewToken() {
    std::random_device device;
    const char* hex = "0123456789abcdef";
    std::string token;
    // The low four bits choose one digit, so 64 digits carry 256 bits.
    for (int i = 0; i < 64; ++i) token += hex[device() & 15u];
    return token;
}

} // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a number cast to the enumeration that matches no member.
    return "Unknown";
}

DesktopPushMessaging::DesktopPushMessaging(Preferences& preferences, AnalyticsLog& log, MainThreadQueue& queue)
    : _log(log), _queue(queue) {
    _token = preferences.GetString(TOKEN_PREF);
    if (!LooksLikeToken(_token)) {
        _token = NewToken();
        preferences.SetString(TOKEN_PREF, _token);
    }
}

void DesktopPushMessaging::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    _queue.Post([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void DesktopPushMessaging::CreateDefaultApp() {
    // The task captures this, so the object must still exist when the queue runs it. Listeners
    // should subscribe before then.
    _queue.Post([this] { TokenReceived.Invoke(_token); });
}

void DesktopPushMessaging::Open(const PushMessage& message) {
    _log.Append("push", "message_opened", -1, {{"from", message.from}, {"id", message.messageId}});
    MessageReceived.Invoke(message);
}

} // namespace engine
