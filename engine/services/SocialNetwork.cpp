/*
 * Writes social app events to the analytics log; Init finishes in a queued task, so IsInitialized
 * stays false until that runs.
 */
#include "engine/services/SocialNetwork.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/services/AnalyticsLog.h"

namespace engine {

void FileSocialNetwork::Init(std::function<void()> done) {
    _queue.Post([this, done = std::move(done)] {
        _initialized = true;
        if (done) done();
    });
}

void FileSocialNetwork::ActivateApp() { _log.Append("social", "activate_app", -1); }

void FileSocialNetwork::LogAppEvent(std::string_view name, float value, const nlohmann::json& params) {
    nlohmann::json record = params.is_object() ? params : nlohmann::json::object();
    // Set after the copy, so it replaces a "value" entry in params.
    record["value"] = value;
    _log.Append("social", name, -1, record);
}

} // namespace engine
