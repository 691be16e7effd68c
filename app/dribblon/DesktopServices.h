#pragma once
// The desktop's outside services, made once per run and installed in the runtime: analytics,
// attribution, push and the social network all record to <data>/analytics.jsonl; the review
// prompt, the share sheet and the house ads draw with the UI toolkit; remote values, the preference store
// and haptics are handed in by the app.
#include "engine/services/Analytics.h"
#include "engine/services/AnalyticsLog.h"
#include "engine/platform/InGameAds.h"
#include "engine/services/Attribution.h"
#include "engine/services/PushMessaging.h"
#include "engine/services/SocialNetwork.h"

#include <filesystem>
#include <memory>

namespace engine {
class Preferences;
class Runtime;
class ReviewPrompt;
class ShareSheet;
}

namespace app {

class DesktopServices {
public:
    DesktopServices(const std::filesystem::path& dataFolder, engine::Preferences& preferences,
                    engine::Runtime& runtime, const engine::AdSettings& ads);
    ~DesktopServices();

    // Sets every service on the runtime and starts analytics (its notifications come next frame).
    void Install(engine::Runtime& runtime);

    engine::DesktopPushMessaging& Push() { return _push; }
    engine::InGameAds& Ads() { return _ads; }

private:
    engine::AnalyticsLog _log;
    engine::FileAnalytics _analytics;
    engine::FileAttribution _attribution;
    engine::DesktopPushMessaging _push;
    engine::FileSocialNetwork _social;
    std::unique_ptr<engine::ReviewPrompt> _review;
    std::unique_ptr<engine::ShareSheet> _share;
    engine::InGameAds _ads;
};

} // namespace app
