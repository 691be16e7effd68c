#pragma once
// An upgrade line: the stat a player buys level by level (stamina, accuracy, income), on its
// button of the upgrade canvas. The button shows the owned level's yield and the next price;
// a press buys the next level when the money is there and the match limit allows it.
//
// The rules live in the non-template UpgraderBase; Upgrader<TProduct, T> adds the table of its
// product type, and the concrete lines (UpgradeLines.h) their key, table and stat text.
//
// The saved level is read once, when the line is created (a bad stored value is clamped into
// the table with one log line; the store keeps it, since a longer table may come back), and
// written with the payment on every purchase; a cleared store reads as nothing bought.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/ads/RewardType.h"
#include "game/core/Singleton.h"
#include "game/economy/Product.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
}

namespace game {

class PropHolder;
class ZentoTMP;

// The opponents beaten so far, for the match limit. The league lives above the economy, so
// the scene's builder points this at the league's count; without it nobody has been beaten.
struct DefeatedOpponents {
    static inline int (*Count)() = nullptr;
    static int Get() { return Count ? Count() : 0; }
};

class UpgraderBase : public engine::Behaviour {
public:
    static constexpr const char* MATCH_LIMIT_TEXT = "Play Match To Upgrade More";
    static constexpr int SPEND_COINS = 8; // coins that fly from the balance to the button

    // Editor-set.
    PropHolder* m_propHolder = nullptr; // the owned yield
    ZentoTMP* m_moneyField = nullptr;   // next price, "MAX" or "LOCKED"
    std::string m_enableButtonSprite = "btn_med_orange_30px";
    std::string m_disableButtonSprite = "btn_med_gray_30px";
    engine::Button* m_upgradeButton = nullptr;
    engine::GameObject* m_rewardedText = nullptr;
    engine::Image* m_moneyIcon = nullptr;
    engine::Image* m_matchLimitBacground = nullptr;
    // Stamina and accuracy: shown while their boost runs, the cover's fill its time left.
    engine::GameObject* m_boosterTime = nullptr;
    engine::Image* BoosterCover = nullptr;

    virtual std::string_view UPGRADE_PREF_KEY() const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    int GetLastBoughtProductIndex() const { return _savedLevel; }
    int GetNextProductIndex() const { return _savedLevel + 1; }
    bool IsReachMax() const { return GetNextProductIndex() >= ProductCount(); }
    int GetNextPrice() const; // the last bought product's at the maximum
    bool CanPlayerAffordNextPrice() const;
    // The limit holds when LEVEL_LIMIT_MULTIPLIER × (defeated opponents + 1) ≤ saved level + 1.
    bool IsUnderMatchLimit() const;

    // Buys the next level: with money, or (isRewarded) for a rewarded ad.
    void Upgrade(bool isRewarded);

    void InitUpgrader();
    void SetActiveButtonBasedOnMoney();
    void DisableButtonIfReachMax();
    void LockButtonManually();
    void UnlockButtonManually() { _isLocked = false; }
    void OnUpgradeVisualUpdate();

    // The line's rewarded flag (UpgradeButtonModeManager): the next level may be paid by an ad.
    bool IsUpgradeRewarded() const;
    void UpdateRewardedMode(int state);

protected:
    virtual int ProductCount() const = 0;
    virtual int PriceAt(int index) const = 0;
    virtual void SetProp() = 0;
    virtual const char* RewardedPrefKey() const = 0;
    // What a rewarded level of this line is reported as.
    virtual RewardType RewardedType() const { return RewardType::Upgrader; }

private:
    void UpgradeRewarded();
    void UpgradeInternal(int moneyBefore);
    void SetMoneyField();
    void SetButtonEvent();
    void SetButtonVisual(bool enable, bool moneyUpdate);
    bool CheckMatchLimit();
    void SetInactiveView();
    void SetActiveView();
    void SetRewardedView();
    void SetFace(const std::string& sprite);
    void SetStatColour(bool enabled);
    void ReplaceClick(std::function<void()> onClick);
    int ReadSavedLevel() const;
    // A store cleared since (the debug console's "Clear Pref") means nothing bought.
    void ForgetClearedLevel();

    int _savedLevel = 0;
    bool _isRewardActive = false;
    bool _isLocked = false;
    engine::Image* _buttonImage = nullptr;
    engine::Connection _levelLoaded, _moneyUpdate, _upgraded;
};

template <typename TProduct, typename T>
class Upgrader : public UpgraderBase {
public:
    static inline SceneInstance<T> Instance;
    std::vector<Product<TProduct>> Products; // product i is level i; never empty once created

    void Awake() override {
        Instance = static_cast<T*>(this);
        Products = LoadProducts();
        if (Products.empty()) Products.push_back({}); // tables are checked on load; this only guards
        UpgraderBase::Awake();
    }
    void OnDestroy() override {
        if (Instance.Get() == this) Instance = nullptr;
    }

    const Product<TProduct>& GetLastBoughtProduct() const { return Products[static_cast<size_t>(GetLastBoughtProductIndex())]; }
    const Product<TProduct>& GetNextProduct() const {
        return IsReachMax() ? GetLastBoughtProduct() : Products[static_cast<size_t>(GetNextProductIndex())];
    }
    const Product<TProduct>& GetFirstProduct() const { return Products.front(); }
    const Product<TProduct>& GetDefaultProduct() const { return Products.front(); }

protected:
    virtual std::vector<Product<TProduct>> LoadProducts() const = 0;
    int ProductCount() const override { return static_cast<int>(Products.size()); }
    int PriceAt(int index) const override { return Products[static_cast<size_t>(index)].price; }
};

} // namespace game
