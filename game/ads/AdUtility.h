#pragma once
// The front door for rewarded videos: keeps the requester's callbacks, shows "AD IS NOT
// READY" when no video is available, and runs the callback of the result once.
#include "game/ads/RewardType.h"
#include "game/core/Singleton.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace game {

class AdUtility : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    static inline SceneInstance<AdUtility> Instance;
    // Preference key: 1 makes every rewarded request succeed at once (a developer setting).
    static constexpr const char* FREE_REWARDED_PREF = "FreeRewarded";
    static constexpr const char* NOT_READY_TEXT = "AD IS NOT READY";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void DisplayInterstitial();
    // Any callback may be empty. eventParams: the requester's analytics parameters (an object or null).
    void DisplayRewarded(RewardType rewardType, Action onStartAction, Action onAdIsNotReadyAction,
                         Action onAdFailedAction, Action onSkippedAction, Action onSuccessAction,
                         nlohmann::json eventParams);
    // onAdFailedAction answers not-ready, failed and skipped alike; startAction is not run.
    void DisplayRewarded(RewardType rewardType, Action startAction, Action onStartAction, Action onAdFailedAction,
                         Action onSuccessAction, nlohmann::json eventParams = {});
    void PassRewarded(RewardType rewardType, Action onStartAction, Action onAdFailedAction, Action onSkippedAction,
                      Action onSuccessAction);
    void AdManagerOnRewardedAdCallback(RewardType type, RewardedAdResult result);
    void Event(const std::string& eventName, int level, bool flag1 = false, bool flag2 = false,
               const nlohmann::json& eventParams = {});

    const nlohmann::json& EventParams() const { return _eventParams; }

private:
    void Keep(Action onAdFailed, Action onSkipped, Action onSuccess);

    Action _onAdFailed;
    Action _onSkipped;
    Action _onSuccess;
    nlohmann::json _eventParams;
    engine::Connection _rewardedResult;
};

} // namespace game
