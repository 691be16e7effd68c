#pragma once
// The publisher's analytics service, as the game uses it: named events with the player's
// level and a set of named strings and numbers, the level and transaction events, and the
// three notifications of its start (initialised, opened, remote configuration loaded).
// The desktop one appends to the shared analytics file (AnalyticsLog.h); tests script their own.
#include "engine/core/Event.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace engine {

class AnalyticsLog;
class MainThreadQueue;

class Analytics {
public:
    virtual ~Analytics() = default;

    // params: a JSON object of name -> text or number; empty for none.
    virtual void LogEvent(std::string_view name, int level, const nlohmann::json& params = {}) = 0;

    void LevelStarted(int level) { LogEvent("level_started", level); }
    void LevelFailed(int level) { LogEvent("level_failed", level); }
    void LevelCompleted(int level) { LogEvent("level_completed", level); }
    // type: what changed ("Money", "Earn"); finalAmount: the balance after the change.
    void Transaction(std::string_view type, int level, long long amount, long long finalAmount,
                     std::string_view source) {
        LogEvent("transaction", level,
                 {{"type", type}, {"amount", amount}, {"final_amount", finalAmount}, {"source", source}});
    }

    Event<> Initialized;
    Event<bool> Opened; // the argument: whether a consent screen is required first
    Event<> RemoteConfigLoaded;
};

class FileAnalytics : public Analytics {
public:
    explicit FileAnalytics(AnalyticsLog& log) : _log(log) {}
    void LogEvent(std::string_view name, int level, const nlohmann::json& params = {}) override;
    // Raises the three start-up notifications on the next frame, as the service would once
    // its configuration is in (the desktop's is read before the scene is built).
    void Start(MainThreadQueue& queue);

private:
    AnalyticsLog& _log;
};

} // namespace engine
