/*
 * Builds the desktop versions of the engine's services and registers them with the runtime. The
 * runtime receives plain pointers, so this object must outlive their use.
 */
#include "DesktopServices.h"

#include "engine/core/Runtime.h"
#include "engine/platform/ClipboardShareSheet.h"
#include "engine/platform/RateUsDialog.h"

namespace app {

// The log is declared first because the services after it are built on it, and so it is also
// destroyed after them.
DesktopServices::DesktopServices(const std::filesystem::path& dataFolder, engine::Preferences& preferences,
                                 engine::Runtime& runtime, const engine::AdSettings& ads)
    : _log(dataFolder),
      _analytics(_log),
      _attribution(_log),
      _push(preferences, _log, runtime.GetMainThreadQueue()),
      _social(_log, runtime.GetMainThreadQueue()),
      _review(std::make_unique<engine::RateUsDialog>(runtime)),
      _share(std::make_unique<engine::ClipboardShareSheet>(runtime)),
      _ads(runtime, ads) {}

DesktopServices::~DesktopServices() = default;

void DesktopServices::Install(engine::Runtime& runtime) {
    runtime.SetService<engine::Analytics>(&_analytics);
    runtime.SetService<engine::Attribution>(&_attribution);
    runtime.SetService<engine::PushMessaging>(&_push);
    runtime.SetService<engine::SocialNetwork>(&_social);
    runtime.SetService<engine::ReviewPrompt>(_review.get());
    runtime.SetService<engine::ShareSheet>(_share.get());
    // One object serves both types: game code asks for AdService, the bot for InGameAds.
    runtime.SetService<engine::AdService>(&_ads);
    runtime.SetService<engine::InGameAds>(&_ads);
    _analytics.Start(runtime.GetMainThreadQueue());
}

} // namespace app
