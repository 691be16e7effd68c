/*
 * Records events under the "analytics" channel and queues the start-up events in a fixed order;
 * the queued callback holds this, so the object must outlive it.
 */
#include "engine/services/Analytics.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/services/AnalyticsLog.h"

namespace engine {

void FileAnalytics::LogEvent(std::string_view name, int level, const nlohmann::json& params) {
    _log.Append("analytics", name, level, params);
}

void FileAnalytics::Start(MainThreadQueue& queue) {
    queue.Post([this] {
        Initialized.Invoke();
        Opened.Invoke(false);
        RemoteConfigLoaded.Invoke();
    });
}

} // namespace engine
