#pragma once
// When boosts are offered: once each for free after enough training baskets, then from the
// booster button in training, alternating between the two boosts, at most one button at a time
// and none while a boost runs or during the cooldown after a show or a boost's end.
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "game/core/Singleton.h"

#include <string>

namespace game {

class Booster;
class FreeBoostCanvasController;

struct FreeBoosterPackage {
    Booster* m_freeBooster = nullptr;
    FreeBoostCanvasController* m_boosterCanvas = nullptr;
    int m_shootCountToGiveFree = 0;
    std::string BoosterLockPrefKey; // the booster's name: 1 once the offer was made

    bool IsFreeBoosterTaken() const;
    void LockFreeBoosterToNotShowAgain() const;
    bool IsShootCountEnoughToShowOffer(int shootCount) const { return shootCount >= m_shootCountToGiveFree; }
    void SetShootCount(int count) { m_shootCountToGiveFree = count; }
};

struct ButtonBoosterPackage {
    Booster* m_booster = nullptr;
    int m_id = 0;

    int ID() const { return m_id; }
    bool IsLastShownBooster(int id) const { return id == m_id; }
    void HideButton() const;
};

class BoostManager : public Singleton<BoostManager> {
public:
    static constexpr const char* LAST_ID_PREF = "LastId";
    static constexpr const char* TOTAL_TRAIN_SHOOT_COUNT = "TotalTrainShootCount"; // kept by the training state
    static constexpr float OFFER_DELAY = 0.5f; // real seconds from the basket to the free offer

    Booster* m_staminaBooster = nullptr;
    Booster* m_accuracyBooster = nullptr;
    FreeBoosterPackage m_cheerleaderBooster;
    FreeBoosterPackage m_drinkingBooster;
    ButtonBoosterPackage m_cheerleaderButtonBooster;
    ButtonBoosterPackage m_drinkingButtonBooster;
    int m_buttonLifeTime = 5;  // seconds
    int m_buttonCooldown = 10; // seconds

    // Sets the two boosters; a boost's end restarts the button's cooldown.
    void SetBoosters(Booster* stamina, Booster* accuracy);
    Booster* StaminaBooster() const { return m_staminaBooster; }
    Booster* AccuracyBooster() const { return m_accuracyBooster; }
    static bool IsCurrentlyBoosted();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Reads the thresholds, the button's lifetime and its cooldown from the remote values.
    void GetRemoteValues();
    void ProgressButtonBoosterLogic(); // each training frame
    void DisableFreeUI();
    bool IsButtonInCoolDown() const;
    void ResetLastShownTime();
    int LastButtonId() const;
    void SetButtonID(int id);

    // The first whole number of each ;-separated item, or its fallback (missing, not a number).
    static std::pair<int, int> SplitPair(const std::string& text, int firstFallback, int secondFallback);

private:
    void OnBasketScored();
    void ShowOfferForFirstTime(FreeBoosterPackage& package, int shootCount);
    void ShowButton(ButtonBoosterPackage& package);
    float Now() const;

    float _lastShowTime = 0.0f; // real seconds: the last button show or boost end
    engine::Connection _basketSuccess;
    engine::Tween _offerCalls[2];
    engine::Tween _buttonLifeCall;
};

} // namespace game
