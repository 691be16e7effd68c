/*
 * Takes requests for rewarded videos, chooses between a free pass, a real video and a not-ready
 * answer, and later turns the reported result into a callback and an analytics event. A request
 * parks its callbacks in the component; the result comes back through
 * AdManager::OnRewardedAdCallback, or directly on the free pass, and selects one of them. There is
 * a single parked set, so a new request replaces the one before it.
 */
#include "game/ads/AdUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "game/ads/AdManager.h"
#include "game/core/GameManager.h"
#include "game/services/GrovixEvents.h"
#include "game/ui/HoveringTextCanvasController.h"

#include <stdexcept>

namespace game {
namespace {

// Calling an empty std::function throws, and requesters may leave callbacks empty.
void Run(const AdUtility::Action& action) {
    if (action) action();
}

} // namespace

void AdUtility::Awake() {
    // The component registered first stays and the newcomer asks for its own destruction. OnEnable
    // and OnDestroy compare with Instance for the same reason: a duplicate must neither answer
    // results nor clear the live entry.
    if (Instance && Instance.Get() != this) {
        engine::Log::Warning(GetGameObject().Name() + " (AdUtility)" +
                             " is already in the scene and previous one has destroyed.");
        GetGameObject().GetScene().Destroy(*this);
        return;
    }
    Instance = this;
}

void AdUtility::OnEnable() {
    if (Instance.Get() != this) return;
    _rewardedResult = AdManager::OnRewardedAdCallback.Connect([self = WeakSelf(), this](RewardType type, RewardedAdResult result) {
        if (!self.expired()) AdManagerOnRewardedAdCallback(type, result);
    });
}

void AdUtility::OnDisable() { _rewardedResult.Disconnect(); }

void AdUtility::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void AdUtility::DisplayInterstitial() { AdManager::DisplayInterstitial(); }

void AdUtility::DisplayRewarded(RewardType rewardType, Action onStartAction, Action onAdIsNotReadyAction,
                                Action onAdFailedAction, Action onSkippedAction, Action onSuccessAction,
                                nlohmann::json eventParams) {
    _eventParams = std::move(eventParams);
    auto* prefs = GetRuntime().GetService<engine::Preferences>();
    if (prefs && prefs->GetInt(FREE_REWARDED_PREF, 0) == 1) {
        PassRewarded(rewardType, std::move(onStartAction), std::move(onAdFailedAction), std::move(onSkippedAction),
                     std::move(onSuccessAction));
        return;
    }
    // Writing a string key into a JSON array or number throws, so anything but an object is
    // replaced by an empty one first.
    if (!_eventParams.is_object()) _eventParams = nlohmann::json::object();
    _eventParams["custom_data"] = std::string(ToString(rewardType));
    if (AdManager::IsRewardedReady()) {
        Run(onStartAction);
        // Parked before the video is requested, so a result reported during that very call still
        // finds them.
        Keep(std::move(onAdFailedAction), std::move(onSkippedAction), std::move(onSuccessAction));
        AdManager::DisplayRewarded(rewardType);
        return;
    }
    AdManager::CountNotReady();
    if (auto* text = HoveringTextCanvasController::Instance.Get()) text->PlayAnimation(NOT_READY_TEXT);
    Run(onAdIsNotReadyAction);
}

void AdUtility::DisplayRewarded(RewardType rewardType, Action, Action onStartAction, Action onAdFailedAction,
                                Action onSuccessAction, nlohmann::json eventParams) {
    // The failure callback is copied into three slots, hence no move; seven arguments select the
    // longer overload.
    DisplayRewarded(rewardType, std::move(onStartAction), onAdFailedAction, onAdFailedAction, onAdFailedAction,
                    std::move(onSuccessAction), std::move(eventParams));
}

// Completes before it returns: the result goes straight to the handler, not through AdManager, so
// no video is requested or counted.
void AdUtility::PassRewarded(RewardType rewardType, Action onStartAction, Action onAdFailedAction,
                             Action onSkippedAction, Action onSuccessAction) {
    Run(onStartAction);
    Keep(std::move(onAdFailedAction), std::move(onSkippedAction), std::move(onSuccessAction));
    AdManagerOnRewardedAdCallback(rewardType, RewardedAdResult::Finished);
}

void AdUtility::Keep(Action onAdFailed, Action onSkipped, Action onSuccess) {
    _onAdFailed = std::move(onAdFailed);
    _onSkipped = std::move(onSkipped);
    _onSuccess = std::move(onSuccess);
}

void AdUtility::AdManagerOnRewardedAdCallback(RewardType type, RewardedAdResult result) {
    Action callback;
    std::string suffix;
    switch (result) {
    case RewardedAdResult::Finished: callback = _onSuccess; suffix = "_success"; break;
    case RewardedAdResult::Skipped: callback = _onSkipped; suffix = "_skipped"; break;
    case RewardedAdResult::Failed: callback = _onAdFailed; suffix = "_failed"; break;
    default: throw std::out_of_range("result");
    }
    // One result per request: a second report of the same video must not pay again.
    Keep({}, {}, {});
    // Runs from a local copy after the parked set is cleared, so a callback that starts another
    // request does not lose the callbacks it has just parked.
    Run(callback);
    Event(std::string(ToString(type)) + suffix, AdManager::CurrentLevel());
}

void AdUtility::Event(const std::string& eventName, int level, bool, bool, const nlohmann::json&) {
    // A finished DynamicBar video arrives here as "DynamicBar_success" and is sent as
    // "rw_DynamicBar_success".
    GrovixEvents::Send("rw_" + eventName, level, {});
}

} // namespace game
