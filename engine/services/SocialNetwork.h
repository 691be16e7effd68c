#pragma once
// The social network's app events: initialise once, report the app's activation, then
// named events with a value and parameters. The desktop one records them under the
// "social" channel of the shared analytics file.
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

class AnalyticsLog;
class MainThreadQueue;

class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;
    virtual bool IsInitialized() const = 0;
    // done runs on the main thread once the attempt finished (IsInitialized tells how).
    virtual void Init(std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view name, float value, const nlohmann::json& params = {}) = 0;
};

class FileSocialNetwork : public SocialNetwork {
public:
    FileSocialNetwork(AnalyticsLog& log, MainThreadQueue& queue) : _log(log), _queue(queue) {}
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> done) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, float value, const nlohmann::json& params = {}) override;

private:
    AnalyticsLog& _log;
    MainThreadQueue& _queue;
    bool _initialized = false;
};

} // namespace engine
