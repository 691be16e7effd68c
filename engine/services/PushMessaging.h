#pragma once
// The push-messaging service: a dependency check, then a per-install registration token
// and the messages the player opened. The desktop one keeps its token in the preference
// store, answers on the main thread (the phone SDK answers its check on a worker thread;
// here nothing needs one) and records each opened message under the "push" channel.
#include "engine/core/Event.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class AnalyticsLog;
class MainThreadQueue;
class Preferences;

enum class DependencyStatus : int32_t {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
const char* ToString(DependencyStatus status);

struct PushMessage {
    std::string from;
    std::string messageId;
};

class PushMessaging {
public:
    virtual ~PushMessaging() = default;
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // After this the token arrives through TokenReceived.
    virtual void CreateDefaultApp() = 0;

    Event<const std::string&> TokenReceived;
    Event<const PushMessage&> MessageReceived;
};

class DesktopPushMessaging : public PushMessaging {
public:
    DesktopPushMessaging(Preferences& preferences, AnalyticsLog& log, MainThreadQueue& queue);
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { _collection = enabled; }
    void CreateDefaultApp() override;
    // A message the player opened (the debug console and tests send them).
    void Open(const PushMessage& message);

    const std::string& Token() const { return _token; }
    bool CollectionEnabled() const { return _collection; }

private:
    AnalyticsLog& _log;
    MainThreadQueue& _queue;
    std::string _token;
    bool _collection = false;
};

} // namespace engine
