/*
 * Scores a ball that enters the ring's trigger and hands out everything that follows from it.
 * Points and the hoop subscription apply to any thrower; the rest is for the user's balls alone.
 * For those it updates streak, texts, sound and vibration, then in training pays the basket and
 * advances the zone, and finally announces the success. The ball's HasScored flag keeps one throw
 * from counting twice.
 */
#include "game/shooting/HoopPointDetector.h"

#include "engine/render/ParticleSystem.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/TextElement.h"
#include "game/core/StateMachine.h"
#include "game/economy/CurrencyManager.h"
#include "game/players/PlayerMoneyController.h"
#include "game/players/PlayerStats.h"
#include "game/players/UserTotalPointDataStore.h"
#include "game/services/GameConstants.h"
#include "game/services/TapticZento.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallEffectController.h"
#include "game/shooting/BallHoopSubscriber.h"
#include "game/shooting/Basket.h"
#include "game/shooting/ProgressBarUiController.h"
#include "game/shooting/ShootZone.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/StreakManager.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/SoundManager.h"

#include <optional>
#include <string>

namespace game {

namespace {
// Income of one training basket, paid at once; returns what was paid.
int PayTrainingBasket(Player& thrower, bool isPerfect) {
    // Anyone other than a UserPlayer casts to null and takes the fallback below.
    auto* user = dynamic_cast<UserPlayer*>(&thrower);
    if (user && user->PlayerMoneyController) {
        // Read before the paying call, so the returned figure does not depend on what that call
        // changes.
        const int income = user->PlayerMoneyController->GetIncome(isPerfect);
        user->PlayerMoneyController->GetMoneyPerPoint(isPerfect);
        return income;
    }
    // A player without its money controller still earns its statistics' income.
    const int perShot = thrower.PlayerStats ? thrower.PlayerStats->InComePerShoot : 0;
    // A perfect basket pays double: 5 per shot becomes 10. Without statistics the income is 0.
    const int income = isPerfect ? perShot * 2 : perShot;
    if (CurrencyManager* currency = CurrencyManager::Instance())
        currency->UpdateMoneyAmount(income, SourceType::single_basket, true);
    return income;
}
} // namespace

void HoopPointDetector::InteractBegin(StateMachine* stateMachine, Ball* ball) {
    if (!ball || ball->HasScored) return;
    // Set before any effect, so entering the trigger again with the same ball does nothing.
    // Nothing here clears the flag.
    ball->HasScored = true;
    Player* thrower = ball->SourcePlayer();
    if (thrower && thrower->PlayerStats) thrower->PlayerStats->Add3PointToMatchPts();
    if (BallHoopSubscriber* hoop = ball->GetBallHoopSubscriber()) hoop->SubscribeToHoop();
    // An opponent's basket ends here: its points are booked, but it gives no texts, sound, money
    // or success event.
    if (!ball->IsBallBelongToUserPlayer()) return;

    Basket* basket = stateMachine ? stateMachine->Basket : nullptr;
    // Positions the basket's texts before any of them is shown below.
    if (basket) basket->SetWorldPosOfBasketTexts();
    if (stateMachine && stateMachine->IsUserInMatch()) UserTotalPointDataStore::Add3PointToTotalPts();

    AnimatedTextCanvasController* texts = AnimatedTextCanvasController::Instance();
    SoundManager* sound = SoundManager::Instance;
    const bool isPerfect = ball->IsPerfect;
    if (isPerfect) {
        float pitch = 1.0f;
        if (StreakManager* streak = StreakManager::Instance()) {
            // Raised before the pitch is read, so the swish already reflects this basket. Without
            // a streak manager the pitch stays 1.
            streak->IncreaseStreak();
            pitch = streak->GetStreakPitch();
        }
        if (sound) sound->PlaySound(AudioType::PerfectNetSwish, pitch);
        if (texts && texts->PerfectText()) texts->PerfectText()->ShowText();
        if (m_hoopDustParticle) m_hoopDustParticle->Play();
        // Android gets one step lighter vibration than other platforms, for perfect and ordinary
        // baskets alike.
        if (GameConstants::IsAndroid) TapticZento::Medium();
        else TapticZento::Heavy();
    } else {
        if (sound) sound->PlaySound(AudioType::SuccessNetSwish);
        if (GameConstants::IsAndroid) TapticZento::Light();
        else TapticZento::Medium();
    }
    if (texts && texts->StrikeText()) texts->StrikeText()->ShowText();

    if (stateMachine && stateMachine->IsUserInTrain() && thrower) {
        // The basket's money, shot count and zone progress reach the disk together.
        std::optional<engine::Preferences::Group> basketWrites;
        // The group must outlive the payment and the zone updates, so it is held in an optional
        // declared at block level and ends with the block. Without a preferences service it stays
        // empty and the writes are simply not grouped.
        if (auto* prefs = GetRuntime().GetService<engine::Preferences>()) basketWrites.emplace(prefs->GroupWrites());
        const int income = PayTrainingBasket(*thrower, isPerfect);
        if (texts && texts->MoneyText()) {
            if (engine::TextElement* label = texts->MoneyText()->GetTmp()) label->SetText("+" + std::to_string(income));
            texts->MoneyText()->ShowText();
        }
        // Count first, then zone, then bar: the zone check needs the new count, and the bar shows
        // the result of both.
        ShootZone::IncreaseShootCount();
        if (ShootZoneManager* zones = ShootZoneManager::Instance()) zones->UpdateZone();
        if (ProgressBarUiController* bar = ProgressBarUiController::Instance()) bar->UpdateProgress();
    }
    if (BallEffectController* effects = ball->GetBallEffectController()) {
        effects->DisableFireEffect();
        effects->DisableDefaultEffect();
    }
    // Comes last, so listeners find points, money and zone already updated.
    Basket::OnPointSuccess(isPerfect);
}

} // namespace game
