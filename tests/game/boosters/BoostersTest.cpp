// The two boosts and when they are offered, through the real scene: the free offers after
// enough training baskets, the booster button's schedule in training, and what each boost
// does to the user's meter and stamina for its lifetime, and undoes after it.
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/boosters/BoostManager.h"
#include "game/boosters/CheerleaderBooster.h"
#include "game/economy/Booster.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/FreeBoostCanvasController.h"
#include "game/economy/UpgradeLines.h"
#include "game/players/CheerleaderController.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootMeterData.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/game/match/ScriptedAds.h"

#include <gtest/gtest.h>

namespace {

using namespace matchtest;

// Looked up on each call and not kept, because a test may build several games one after another.
// It needs a living game, since the instance is dereferenced unchecked.
BoostManager& Boosts() { return *BoostManager::Instance(); }
// The data behind the user's own shoot bar, returned by reference, so later reads through it show
// the current heights.
ShootMeterData& Meter(MatchGame& game) { return *game.machine->UserPlayer->ShootBarCanvasController->GetBarData(); }
PlayerExhaustStats& Exhaust(MatchGame& game) { return game.UserStats().GetPlayerExhaustStats(); }

// Searches the scene on each call, so the number follows cheerleaders that come and go with a
// boost.
int Cheerleaders(MatchGame& game) {
    return static_cast<int>(game.runtime->GetScene().FindObjectsOfType<CheerleaderController>().size());
}

// Both free offers made already, as on a device that has played a while.
void OffersMade(MatchGame& game) {
    // The keys are taken from the running manager, so the game has to exist before this is called.
    game.preferences->SetInt(Boosts().m_cheerleaderBooster.BoosterLockPrefKey, 1);
    game.preferences->SetInt(Boosts().m_drinkingBooster.BoosterLockPrefKey, 1);
}

// Training on a device past both free offers, until the first booster button (accuracy) comes
// up, and a tap on it; null when it never came.
BoosterButtonCanvasController* TapTheFirstBoosterButton(MatchGame& game) {
    game.StartTraining();
    OffersMade(game);
    auto* buttons = BoosterButtonCanvasController::Instance();
    // 12 seconds outlast the default cooldown of 10, which counts from start-up.
    if (!game.Until([&] { return buttons->IsButtonShown(buttons->m_accButton); }, 12.0f)) return nullptr;
    game.Tap(*buttons->m_accButton);
    return buttons;
}

TEST(BoostOffers, TheThresholdsAndTheButtonTimesComeFromTheRemoteValuesWithFallbacksPerItem) {
    // One row of remote values and the four numbers expected from them. Each text holds two
    // numbers split by a semicolon, and each half falls back on its own: "3;many" gives 3 and 50,
    // "x;30" gives 25 and 30, and "7" gives 7 and 90.
    struct Case {
        const char* counts;   // ACCURACY_AND_STAMINA_SHOOT_COUNT; null: not set
        const char* lifetime; // BUTTON_LIFETIME_AND_COOLDOWN
        int accuracy, stamina, buttonLife, cooldown;
    } const cases[] = {
        {nullptr, nullptr, 5, 8, 5, 10},
        {"3;many", "7", 3, 50, 7, 90},
        {"12;20", "x;30", 12, 20, 25, 30},
        {"", "", 25, 50, 25, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.counts ? c.counts : "(none)") + " / " + (c.lifetime ? c.lifetime : "(none)"));
        MatchOptions options;
        // A null leaves the key out altogether, which differs from an empty text: a missing key
        // gives 5 and 8, an empty one 25 and 50.
        if (c.counts) options.remote["accuracy_and_stamina_shoot_count_v1.0"] = c.counts;
        if (c.lifetime) options.remote["button_lifetime_and_cooldown_v1.0"] = c.lifetime;
        // The values are read as the game comes up, so each row needs a game of its own.
        MatchGame game(options);
        EXPECT_EQ(Boosts().m_cheerleaderBooster.m_shootCountToGiveFree, c.accuracy);
        EXPECT_EQ(Boosts().m_drinkingBooster.m_shootCountToGiveFree, c.stamina);
        EXPECT_EQ(Boosts().m_buttonLifeTime, c.buttonLife);
        EXPECT_EQ(Boosts().m_buttonCooldown, c.cooldown);
    }
}

TEST(BoostOffers, EachFreeOfferComesOnceAfterItsBasketCountAndTheTakeButtonStartsTheBoost) {
    // Declared outside the inner block, so the saved data outlives the first game and the second
    // one can open it.
    gametest::TempFolder folder;
    {
        MatchGame game({.folder = folder.Path()});
        game.StartTraining();
        FreeBoostCanvasController* accuracy = Boosts().m_cheerleaderBooster.m_boosterCanvas;
        FreeBoostCanvasController* stamina = Boosts().m_drinkingBooster.m_boosterCanvas;
        // Thresholds 5 and 8: the offer comes with the basket that finds 5 (8) counted before it.
        for (int basket = 1; basket <= 9; ++basket) {
            SCOPED_TRACE(basket);
            // The basket's event is raised directly, without a throw, so each pass counts exactly
            // one basket.
            Basket::OnPointSuccess(false);
            game.Seconds(BoostManager::OFFER_DELAY + 0.4f);
            // Compared on each pass, so an offer that came early, late or a second time fails as
            // well. Basket 6 finds 5 counted and basket 9 finds 8.
            EXPECT_EQ(accuracy->IsShown(), basket == 6) << "the accuracy offer";
            EXPECT_EQ(stamina->IsShown(), basket == 9) << "the stamina offer";
            if (basket == 6) {
                // The skip closes the offer, so the accuracy canvas must be hidden again when
                // basket 7 is checked.
                game.Tap(*accuracy->m_skipButton);
                game.Seconds(0.4f);
                EXPECT_EQ(Boosts().AccuracyBooster()->TimesStarted(), 0) << "skipped";
            }
        }
        game.Tap(*stamina->m_rewardedButton);
        // The second tap must not start the boost again.
        game.Tap(*stamina->m_rewardedButton);
        EXPECT_EQ(Boosts().StaminaBooster()->TimesStarted(), 1) << "at once, without a video, once";
        EXPECT_TRUE(Booster::IsCurrentlyBoosted());
    }
    // A restart on the same device: both offers were made, neither comes again.
    MatchGame game({.folder = folder.Path()});
    game.StartTraining();
    // The offers are kept away by the lock keys the first game saved in the shared folder.
    for (int basket = 0; basket < 3; ++basket) Basket::OnPointSuccess(true);
    game.Seconds(1.0f);
    EXPECT_FALSE(Boosts().m_cheerleaderBooster.m_boosterCanvas->IsShown());
    EXPECT_FALSE(Boosts().m_drinkingBooster.m_boosterCanvas->IsShown());
}

TEST(BoosterButton, ItWaitsForBothOffersAlternatesLivesItsLifetimeAndKeepsItsCooldown) {
    MatchGame game;
    game.StartTraining();
    auto* buttons = BoosterButtonCanvasController::Instance();
    // Names the button that is up, or gives an empty text when there is none. Accuracy is asked
    // first.
    auto shown = [&] {
        if (buttons->IsButtonShown(buttons->m_accButton)) return std::string("accuracy");
        if (buttons->IsButtonShown(buttons->m_staminaButton)) return std::string("stamina");
        return std::string();
    };
    // Longer than the default cooldown of 10 seconds, so the cooldown is not what holds the button
    // back.
    game.Seconds(12.0f);
    EXPECT_EQ(shown(), "") << "no button before both free offers were made";

    OffersMade(game);
    ASSERT_TRUE(game.Until([&] { return !shown().empty(); }, 1.0f)) << "the cooldown since start-up is over";
    EXPECT_EQ(shown(), "accuracy");
    // With the defaults, lifetime 5 and cooldown 10, the button is still up after 4.8 s and gone
    // after 5.3 s.
    game.Seconds(Boosts().m_buttonLifeTime - 0.2f);
    EXPECT_EQ(shown(), "accuracy");
    game.Seconds(0.5f);
    EXPECT_EQ(shown(), "") << "its lifetime is over";
    // Waits 10 - 5 - 0.8 = 4.2 s more, 9.5 s since the button appeared. The next one comes within
    // another second, so the cooldown runs from the moment a button is shown, not from when it
    // goes.
    game.Seconds(Boosts().m_buttonCooldown - Boosts().m_buttonLifeTime - 0.8f);
    EXPECT_EQ(shown(), "") << "still in the cooldown";
    ASSERT_TRUE(game.Until([&] { return !shown().empty(); }, 1.0f));
    EXPECT_EQ(shown(), "stamina") << "the buttons alternate";
    EXPECT_EQ(Boosts().LastButtonId(), Boosts().m_drinkingButtonBooster.ID());

    // A boost: no button while it runs, and a full cooldown after it ends.
    Boosts().AccuracyBooster()->GetBoost();
    // The lifetime belongs to the derived class, so the cast relies on the accuracy booster being
    // a CheerleaderBooster.
    const float lifetime = static_cast<CheerleaderBooster*>(Boosts().AccuracyBooster())->m_lifeTime;
    game.Seconds(lifetime + 0.1f);
    EXPECT_FALSE(Booster::IsCurrentlyBoosted());
    EXPECT_EQ(shown(), "");
    // Together with the 0.1 s above this is 9.6 s after the boost ended, still short of the 10
    // needed. So the cooldown starts anew at the end of a boost.
    game.Seconds(Boosts().m_buttonCooldown - 0.5f);
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(game.Until([&] { return !shown().empty(); }, 1.0f));
}

TEST(BoosterButton, NoButtonIsShownOutsideTraining) {
    MatchGame game;
    // With the offers out of the way and 15 seconds against a cooldown of 10, the game state is
    // the one thing left to keep the buttons hidden.
    OffersMade(game);
    game.EnterMatch();
    game.Seconds(15.0f);
    auto* buttons = BoosterButtonCanvasController::Instance();
    EXPECT_FALSE(buttons->IsButtonShown(buttons->m_accButton));
    EXPECT_FALSE(buttons->IsButtonShown(buttons->m_staminaButton));
}

TEST(BoosterButton, OnlyAFinishedVideoStartsTheBoostAndHidesTheButton) {
    for (const VideoOutcome& c : VIDEO_OUTCOMES) {
        SCOPED_TRACE(c.name);
        // Declared before the game, which holds a pointer to it, so it is destroyed after the
        // game. The outcome is scripted before any video can be asked for.
        ScriptedAds ads;
        c.Script(ads);
        MatchGame game({.ads = &ads});
        BoosterButtonCanvasController* buttons = TapTheFirstBoosterButton(game);
        ASSERT_NE(buttons, nullptr);
        // Leaves time for the result to arrive but stays well within the button's lifetime, so a
        // button that is gone was hidden by the boost and not by its timer.
        game.Seconds(0.3f);
        EXPECT_EQ(Boosts().AccuracyBooster()->TimesStarted(), c.finished ? 1 : 0);
        EXPECT_EQ(buttons->IsButtonShown(buttons->m_accButton), !c.finished);
    }
}

TEST(BoosterButton, AVideoPaysTheBoostOfTheButtonTappedAndNoButtonComesWhileItPlays) {
    ScriptedAds ads;
    ads.nextResult = std::nullopt; // held open
    MatchGame game({.ads = &ads});
    BoosterButtonCanvasController* buttons = TapTheFirstBoosterButton(game);
    ASSERT_NE(buttons, nullptr);
    ASSERT_EQ(ads.shown, 1);
    // Past the full cooldown, so without the open video the stamina button would be due by now.
    game.Seconds(Boosts().m_buttonCooldown + 1.0f);
    EXPECT_FALSE(buttons->IsButtonShown(buttons->m_staminaButton)) << "the schedule waits for the video";
    // Makes the stamina button the latest one shown while the accuracy video is still open. The
    // reward must follow the tap, not this later button.
    Boosts().StaminaBooster()->ShowBoosterButton(); // shown all the same, as a later schedule could
    ads.End(engine::RewardedAdResult::Finished);
    game.Seconds(0.3f);
    EXPECT_EQ(Boosts().AccuracyBooster()->TimesStarted(), 1);
    EXPECT_EQ(Boosts().StaminaBooster()->TimesStarted(), 0) << "not the boost of the button shown last";
}

TEST(StaminaBoost, ThePlayerDoesNotTireAndAfterwardsTiresAsBeforeHoweverOftenItWasTaken) {
    MatchGame game({.remote = {{"match_length_v1.0", "20"}, {"stm_limfe_time_v1.0", "3"}}});
    game.StartTraining();
    PlayerExhaustController& exhaust = *game.machine->UserPlayer->PlayerExhaustController;
    // Both numbers are taken before the first drink, to be compared once the boost is over.
    const float tireSpeed = Exhaust(game).TireSpeed();
    const float perShot = Exhaust(game).ExhaustAmountPerShoot();
    ASSERT_GT(perShot, 0.0f);

    Booster& drink = *Boosts().StaminaBooster();
    drink.GetBoost();
    game.Seconds(1.0f);
    // With a lifetime of 3 seconds the first drink would end at 3 s. The second, taken at 1 s,
    // moves the end to 4 s, so the check at 3.5 s still finds the boost and the one at 4.5 s does
    // not.
    drink.GetBoost(); // again while it runs: the timer restarts
    // Both ways of tiring are tried, steady work and a shot, and neither may leave a trace.
    for (int i = 0; i < 30; ++i) exhaust.IncreaseExhaustion();
    exhaust.IncreaseExhaustionOnShoot();
    game.Seconds(2.5f);
    EXPECT_TRUE(Booster::IsCurrentlyBoosted()) << "the second drink's 3 seconds";
    EXPECT_FLOAT_EQ(Exhaust(game).CurrentExhaustionTime, 0.0f);
    EXPECT_FLOAT_EQ(exhaust.GetClampedStamina(), 1.0f);

    game.Seconds(1.0f);
    EXPECT_FALSE(Booster::IsCurrentlyBoosted());
    // Two drinks overlapped, so this also shows that the second did not keep the already changed
    // numbers as the ones to restore.
    EXPECT_FLOAT_EQ(Exhaust(game).TireSpeed(), tireSpeed);
    EXPECT_FLOAT_EQ(Exhaust(game).ExhaustAmountPerShoot(), perShot);
    exhaust.IncreaseExhaustion();
    EXPECT_GT(Exhaust(game).CurrentExhaustionTime, 0.0f) << "work tires again";
}

TEST(AccuracyBoost, CheerleadersDanceAndTheMeterWidensUntilTheLastBoostEndsThenEverythingIsAsBefore) {
    MatchGame game({.remote = {{"match_length_v1.0", "20"}, {"acc_life_time_v1.0", "3"}}});
    game.StartTraining();
    ShootMeterData& meter = Meter(game);
    // The heights before the boost, used both to work out the widened band and to check that it is
    // undone.
    const float orange = meter.OrangeHeight();
    const float green = meter.GreenHeight();
    EXPECT_EQ(Cheerleaders(game), 0) << "no cheerleaders stand in training of their own";

    auto& boost = static_cast<CheerleaderBooster&>(*Boosts().AccuracyBooster());
    boost.GetBoost();
    game.Seconds(0.2f);
    EXPECT_EQ(Cheerleaders(game), 3);
    // The accuracy line's clock shows the boost and runs down with it.
    const UpgraderBase& line = *AccuracyUpgrader::Instance;
    EXPECT_TRUE(line.m_boosterTime->ActiveInHierarchy());
    // The cover shows the share of time left: after 0.2 of 3 seconds about 0.93. The tolerance
    // allows for a frame or so of difference.
    EXPECT_NEAR(line.BoosterCover->FillAmount(), 1.0f - 0.2f / 3.0f, 0.02f);
    for (CheerleaderController* c : game.runtime->GetScene().FindObjectsOfType<CheerleaderController>())
        EXPECT_TRUE(c->IsDancing());
    // The widened band is capped at the full bar: a height of 0.6 with a multiplier of 2 would
    // stop at 1.
    EXPECT_NEAR(meter.OrangeHeight(), std::min(1.0f, orange * boost.m_orangeMultiplier), 1e-4f);
    EXPECT_FLOAT_EQ(meter.GreenHeight(), meter.OrangeHeight()) << "green covers the band";
    // The zone's settings wait while the boost runs.
    game.machine->UserPlayer->ShootBarSetter->SetGreenHeightBasedOnZone();
    EXPECT_FLOAT_EQ(meter.GreenHeight(), meter.OrangeHeight());

    game.Seconds(1.8f);
    boost.GetBoost(); // at 2 s: the second one runs to 5 s
    // Now at 3.5 s. The first boost's own 3 seconds are over, and its end must not take the effect
    // away from the second.
    game.Seconds(1.5f);
    EXPECT_TRUE(Booster::IsCurrentlyBoosted());
    // The factor applies to the original height, so an overlapping boost does not multiply it
    // again.
    EXPECT_NEAR(meter.OrangeHeight(), std::min(1.0f, orange * boost.m_orangeMultiplier), 1e-4f) << "widened once";
    // At 5.5 s the second boost is over too, and the heights must equal the first readings
    // exactly, not a scaled-back estimate.
    game.Seconds(2.0f);
    EXPECT_FALSE(Booster::IsCurrentlyBoosted());
    EXPECT_FLOAT_EQ(meter.OrangeHeight(), orange);
    EXPECT_FLOAT_EQ(meter.GreenHeight(), green);
    EXPECT_EQ(Cheerleaders(game), 0) << "they leave with the boost";
    EXPECT_FALSE(line.m_boosterTime->ActiveSelf());
}

} // namespace
