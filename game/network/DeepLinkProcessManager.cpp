/*
 * Moves a match id from a link into the shared OnlineMatchPreferencesSO and then asks the state
 * machine for the remote versus state. The launch link and links that arrive later take the same
 * path: check the id at once, wait, then switch. Sharing is separate and needs the ShareSheet
 * service.
 */
#include "game/network/DeepLinkProcessManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/ShareSheet.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/OnlineMatchPreferences.h"
#include "game/core/StateMachine.h"
#include "game/network/DeepLinks.h"

namespace game {

void DeepLinkProcessManager::Start() {
    // m_launchUrl has to be set before Start runs; an empty one means an ordinary start.
    if (!m_launchUrl.empty()) OnDeepLinkActivated(m_launchUrl);
}

void DeepLinkProcessManager::OnDeepLinkActivated(const std::string& url) {
    if (url.find('?') == std::string::npos) return;
    auto matchId = MatchIdFromLink(url);
    if (!matchId) {
        // A friend link, or an id that is not the server's: nothing to join.
        engine::Log::Info("deep link: no match id in it");
        return;
    }
    // The delayed call runs after this method has returned, so it gets its own copy of the id.
    const std::string id = *matchId;
    auto weak = WeakSelf();
    engine::TweenSystem::Of(GetRuntime())
        .DelayedCall(DELAY_SECONDS,
                     [weak, id] {
                         if (weak.expired()) return;
                         engine::Log::Info("deep link match id: " + id);
                         OnlineMatchPreferencesSO& preferences = OnlineMatchPreferencesSO::Instance();
                         // Id and type are written before the state change, so the new state can
                         // read them on entry.
                         preferences.MatchID = id;
                         preferences.OnlineMatchType = OnlineMatchType::PrivateJoin;
                         if (StateMachine* machine = StateMachine::Instance()) machine->SetRemoteVersusState();
                     });
}

void DeepLinkProcessManager::ShareDeepLink(const std::string& text) {
    engine::Log::Info("share: " + text);
    // Kept before the service lookup, so LastShared() answers even without a share sheet.
    _lastShared = text;
    if (auto* share = GetRuntime().GetService<engine::ShareSheet>()) share->Share(text);
}

} // namespace game
