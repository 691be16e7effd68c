// The transfer offer through the real scene: when it comes, which cash pair it pays, taking a
// card with one or two rewarded videos, the ones that do not finish, and the chosen team's
// court, uniform and league surviving a restart.
#include "TeamsFixture.h"

#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "game/economy/CurrencyManager.h"
#include "game/players/OpponentTeamManager.h"
#include "game/players/TeamSelectionManager.h"
#include "game/players/TeamSelectionUiController.h"
#include "game/ui/VersusCanvasController.h"

#include <gtest/gtest.h>

namespace teamstest {
namespace {

// A single bad piece refuses the whole text, so a list is never half applied. Spaces around values
// and blank pieces between semicolons are tolerated, but a text with nothing else in it is refused
// too.
TEST(TransferOfferCashPairs, RemoteTextParsesOrIsRefusedWhole) {
    const struct {
        const char* text;
        std::optional<CashPairs> pairs;
    } cases[] = {
        {"500,700;;900,1200", CashPairs{{500, 700}, {900, 1200}}},
        {" 10 , 20 ; ", CashPairs{{10, 20}}},
        {"500;600", std::nullopt},        // a piece without its right value
        {"a,b", std::nullopt},            // not integers
        {"5,6;5,7", std::nullopt},        // a left value twice
        {";; ;", std::nullopt},           // only blank pieces
        {"1,2,3", std::nullopt},          // three values
        {"99999999999,1", std::nullopt},  // beyond an int
    };
    // The comparison is between optionals, so a refused text must give nullopt; an empty list in
    // its place would fail here.
    for (const auto& c : cases) EXPECT_EQ(TeamSelectionManager::ParseCashPairs(c.text), c.pairs) << c.text;
}

// These helpers dereference the singletons without a null check, so call them only while a
// MatchGame is alive.
TeamSelectionManager& Teams() { return *TeamSelectionManager::Instance; }
TeamSelectionUiController& Offer() { return *TeamSelectionUiController::Instance(); }
engine::Preferences& Prefs(MatchGame& game) { return *game.preferences; }

// The counter goes up first and is then tested, so a stored 9 becomes 10, a multiple of the
// default range. The new value also picks the pair: 70 mod 7 is 0 and gives the first one, while
// with range 3 a stored 5 becomes 6 and gives the pair at index 6.
TEST(TransferOffer, ComesEveryRangeWinsWithThePairAtTheCounterModuloThePairCount) {
    const struct {
        const char* range; // remote TRANSFER_OFFER_RANGE; empty: the default 10
        int counterBefore;
        bool offered;
        std::pair<int, int> pair;
    } cases[] = {
        {"", 9, true, {180, 250}},   // 10 mod 7 = 3
        {"", 19, true, {640, 1600}}, // 20 mod 7 = 6
        {"", 69, true, {1000, 1500}},
        {"", 10, false, {}},
        {"", 0, false, {}},
        {"3", 2, true, {180, 250}},
        {"3", 3, false, {}},
        {"3", 5, true, {640, 1600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("range '") + c.range + "', counter " + std::to_string(c.counterBefore));
        MatchOptions options;
        // The key is left out for an empty range, so those cases run on the default and not on an
        // empty remote value.
        if (*c.range) options.remote["transfer_offer_range_v1.0"] = c.range;
        MatchGame game(options);
        Prefs(game).SetInt(TeamSelectionManager::TransferOfferCounterPrefKey, c.counterBefore);
        const std::optional<TransferOffer> offer = Teams().OnTeamDefeated();
        // The counter moves on for wins without an offer as well; otherwise it would stay short of
        // the next multiple.
        EXPECT_EQ(Prefs(game).GetInt(TeamSelectionManager::TransferOfferCounterPrefKey), c.counterBefore + 1);
        ASSERT_EQ(offer.has_value(), c.offered);
        game.Seconds(0.5f);
        EXPECT_EQ(Offer().IsShown(), c.offered);
        // Without an offer there is no pair or team to look at, and the checks below dereference
        // the optional.
        if (!offer) continue;
        EXPECT_EQ(offer->cashPair, c.pair);
        EXPECT_FALSE(offer->normalTeam->isLegendTeam);
        EXPECT_TRUE(offer->legendTeam->isLegendTeam);
        for (const OpponentTeamData* team : {offer->normalTeam, offer->legendTeam})
            EXPECT_NE(team->teamId, Teams().TeamInfo().teamId) << "the user's own team is not offered";
        // The left card pays the first value of the pair and the right card the second: at counter
        // 10 that is 180 and 250.
        EXPECT_EQ(Offer().LeftTeam.CashAmount->Text(), std::string("+ ") + TeamCardComponent::CashIcon + std::to_string(c.pair.first));
        EXPECT_EQ(Offer().RightTeam.CashAmount->Text(), std::string("+ ") + TeamCardComponent::CashIcon + std::to_string(c.pair.second));
    }
}

TEST(TransferOffer, AMalformedRemotePairListKeepsTheBuiltInPairs) {
    // The first piece is valid by itself. The built-in pairs must still stand, because the second
    // piece makes the parser refuse the whole text.
    MatchGame game({.remote = {{"transfer_offer_cash_pairs_v1.0", "100,200;oops"}}});
    EXPECT_EQ(Teams().OfferCashPairs(), TeamSelectionManager::BUILT_IN_CASH_PAIRS);
}

// Up to the point where the offer screen takes taps.
void ShowOffer(MatchGame& game) {
    // The next win is the tenth, which the default range turns into an offer, with 180 on the left
    // card and 250 on the right.
    Prefs(game).SetInt(TeamSelectionManager::TransferOfferCounterPrefKey, 9);
    ASSERT_TRUE(Teams().OnTeamDefeated());
    // A failed ASSERT in a helper returns from the helper alone, so the calling test carries on.
    // Waiting for the canvas group matters because the callers tap as soon as this returns.
    ASSERT_TRUE(game.Until([&] { return Offer().IsShown() && Offer().GetCanvasGroup()->Interactable(); }, 2.0f));
}

TEST(TransferOffer, SkipAppearsAfterTwoAndAHalfSecondsAndChangesNothing) {
    MatchGame game;
    game.StartTraining();
    const int before = Teams().TeamInfo().teamId;
    ShowOffer(game);
    EXPECT_FALSE(Offer().SkipButton->GetGameObject().ActiveSelf());
    // The wait is counted from the moment the screen takes taps, and 2.6 s is just past the delay
    // of the button.
    game.Seconds(2.6f);
    ASSERT_TRUE(Offer().SkipButton->GetGameObject().ActiveSelf());
    game.Tap(*Offer().SkipButton);
    game.Seconds(0.5f);
    EXPECT_FALSE(Offer().IsShown());
    EXPECT_EQ(Teams().TeamInfo().teamId, before);
}

TEST(TransferOffer, TheLegendCardWithTwoVideosChangesTeamCourtUniformAndMoneyOnlyAfterTheSecond) {
    gametest::TempFolder folder;
    // Both values are declared outside the block because they must outlive the first game, whose
    // objects are gone when the second one opens the same folder.
    int legendId = 0;
    int cash = 0;
    {
        AdGame ad({.remote = {{"team_selection_with_2ads_v1.0", "true"}}, .folder = folder.Path()});
        MatchGame& game = ad.game;
        game.StartTraining();
        const int money = CurrencyManager::Instance()->GetMoneyAmount();
        const glm::vec4 jerseyBefore = UserMaterialColour(*game.machine, "Jersey");
        ShowOffer(game);
        // This reference points into data of the running game and is used only inside the block;
        // the id is copied out for the checks after the restart.
        const OpponentTeamData& legend = *Offer().RightTeam.Team();
        legendId = legend.teamId;
        cash = Offer().RightTeam.Cash();
        EXPECT_EQ(Offer().RightTeam.AdButtonText->Text(), "0/2 看广告");
        EXPECT_TRUE(ad.analytics.Find("shown_select_team_offer"));

        game.Tap(*Offer().RightButton);
        game.Seconds(0.6f);
        EXPECT_EQ(ad.ads.shown, 1);
        EXPECT_TRUE(Offer().IsShown()) << "one of two videos keeps the offer open";
        EXPECT_EQ(Offer().RightTeam.AdButtonText->Text(), "1/2 看广告");
        EXPECT_TRUE(Offer().RightButton->IsInteractable());
        // The first video raises the count on the card and nothing else; the team must stay until
        // the required number is reached.
        EXPECT_NE(Teams().TeamInfo().teamId, legendId);

        game.Tap(*Offer().RightButton);
        // The scripted ad answers at once, so 0.2 s after the second tap is still inside the 0.35
        // s delay. The next wait brings the total to 0.7 s, well past it.
        game.Seconds(0.2f);
        EXPECT_NE(Teams().TeamInfo().teamId, legendId) << "the team changes 0.35 s after the last video";
        game.Seconds(0.5f);
        EXPECT_EQ(Teams().TeamInfo().teamId, legendId);
        EXPECT_EQ(Prefs(game).GetInt(TeamSelectionManager::SelectedTeamPrefKey), legendId);
        // The bonus is added once, after the second video; a payment for each video would leave
        // the balance one bonus too high.
        EXPECT_EQ(CurrencyManager::Instance()->GetMoneyAmount(), money + cash);
        EXPECT_EQ(CourtFloorColour(), legend.courtColor);
        const RecordedEvents::Event* selected = ad.analytics.Find("select_team");
        ASSERT_TRUE(selected);
        // The offer index in the event is the win counter after its increment, 10 here, and not
        // the position 3 of the pair in the list.
        EXPECT_EQ(selected->params, (nlohmann::json{{"team-id", legend.name}, {"cash-amount", cash}, {"offer-index", 10}}));
        EXPECT_EQ(UserMaterialColour(*game.machine, "Jersey"), legend.jerseyColor);
        // Guards the check above: if the old jersey already had the legend colour, a uniform that
        // was never repainted would pass.
        EXPECT_NE(jerseyBefore, legend.jerseyColor);
        for (const OpponentTeam& team : OpponentTeamManager::Instance()->OpponentTeams())
            EXPECT_NE(team.teamId, legendId) << "the user's team plays in no league team";
        game.Seconds(0.5f);
        EXPECT_FALSE(Offer().IsShown());
    }
    // A restart: the same team, its court in training and its uniform, and still not an opponent.
    MatchGame again({.folder = folder.Path()});
    // Training has to start before the colours are read, since the court helper returns -1 in all
    // channels when there is no level or court.
    again.StartTraining();
    const OpponentTeamData& team = Teams().TeamInfo();
    EXPECT_EQ(team.teamId, legendId);
    EXPECT_EQ(CourtFloorColour(), team.courtColor);
    EXPECT_EQ(UserMaterialColour(*again.machine, "Jersey"), team.jerseyColor);
    for (const OpponentTeam& league : OpponentTeamManager::Instance()->OpponentTeams()) EXPECT_NE(league.teamId, legendId);
    EXPECT_NE(OpponentTeamManager::Instance()->CurrentTeamData().teamId, legendId);
}

// With no remote setting one finished video would be enough to take the card, so each of these
// outcomes is all that stands between the tap and a changed team.
TEST(TransferOffer, AVideoThatIsNotReadyFailsOrIsSkippedGivesTheButtonsBackAndCountsNothing) {
    const struct {
        const char* what;
        bool available;
        engine::RewardedAdResult result;
    } cases[] = {
        {"not ready", false, engine::RewardedAdResult::Finished},
        {"failed", true, engine::RewardedAdResult::Failed},
        {"skipped", true, engine::RewardedAdResult::Skipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdGame ad;
        // The not-ready case keeps the result at Finished on purpose: if the video were played
        // despite being unavailable, the card would be taken and the checks below would fail.
        ad.ads.available = c.available;
        ad.ads.nextResult = c.result;
        ad.game.StartTraining();
        const int team = Teams().TeamInfo().teamId;
        const int money = CurrencyManager::Instance()->GetMoneyAmount();
        ShowOffer(ad.game);
        ad.game.Tap(*Offer().LeftButton);
        ad.game.Seconds(0.6f);
        EXPECT_TRUE(Offer().IsShown());
        // Both buttons are checked, not just the tapped one, because the player must be able to
        // retry or choose the other card.
        for (engine::Button* button : {Offer().LeftButton, Offer().RightButton}) EXPECT_TRUE(button->IsInteractable());
        EXPECT_EQ(Offer().LeftTeam.WatchedAd(), 0);
        EXPECT_EQ(Offer().LeftTeam.AdButtonText->Text(), "0/1 看广告");
        EXPECT_EQ(Teams().TeamInfo().teamId, team);
        EXPECT_EQ(CurrencyManager::Instance()->GetMoneyAmount(), money);
    }
}

TEST(TransferOffer, ASavedTeamThatMatchesNoIdentityIsTheDefaultTeam) {
    gametest::TempFolder folder;
    {
        // The inner scope ends this Preferences object before the game opens the same folder, so
        // two of them never work on it at once.
        engine::Preferences prefs(folder.Path());
        prefs.SetInt(TeamSelectionManager::SelectedTeamPrefKey, 4242);
    }
    MatchGame game({.folder = folder.Path()});
    EXPECT_EQ(Teams().TeamInfo().teamId, TeamSelectionManager::DEFAULT_TEAM_ID);
}

} // namespace
} // namespace teamstest

namespace teamstest {
namespace {

// The colour and the opponent's value are set within the call, while the player's number is
// animated. All cases share one holder, so the count must restart from zero after an earlier
// value, as with 30 after 64.
TEST(VersusCards, TheUsersValueCountsUpFromZeroColouredByWhoIsBetter) {
    MatchGame game;
    VersusPropHolder& accuracy = VersusCanvasController::Instance()->m_accuracyHolder;
    const struct {
        int player, opponent;
        glm::vec4 colour;
        bool counts;
    } cases[] = {
        {50, 50, VersusCanvasController::EQUAL, true},
        {64, 40, VersusCanvasController::BETTER, true},
        {30, 45, VersusCanvasController::WORSE, true},
        {1, 3, VersusCanvasController::WORSE, false}, // a step of at most one shows at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " vs " + std::to_string(c.opponent));
        accuracy.SetTexts(c.player, c.opponent);
        EXPECT_EQ(accuracy.m_playerText->Color(), c.colour);
        EXPECT_EQ(accuracy.m_opponentText->Text(), std::to_string(c.opponent));
        EXPECT_EQ(accuracy.m_playerText->Text(), c.counts ? "0" : std::to_string(c.player));
        // The count must still be running after 0.5 s and be finished after 1.2 s in total; a
        // change of its duration has to stay between these.
        game.Seconds(0.5f);
        if (c.counts) {
            const int midway = std::stoi(accuracy.m_playerText->Text());
            EXPECT_GT(midway, 0);
            EXPECT_LT(midway, c.player);
        }
        game.Seconds(0.7f);
        EXPECT_EQ(accuracy.m_playerText->Text(), std::to_string(c.player));
    }
}

} // namespace
} // namespace teamstest

namespace teamstest {
namespace {

TEST(TransferOffer, ATakenCardsTeamAndBonusAreOnDiskWhenTheProcessIsKilledRightAfter) {
    gametest::TempFolder folder;
    // The report crosses a pipe as raw bytes, so this type must stay trivially copyable: no
    // strings or containers.
    struct Taken {
        int team = 0, money = 0;
    };
    // The game is built in the forked child alone. The parent shares no memory with it afterwards
    // and learns the expected values from the report.
    const Taken taken = ReportAndKill<Taken>([&] {
        AdGame ad({.folder = folder.Path()});
        ad.game.StartTraining();
        ShowOffer(ad.game);
        ad.game.Tap(*Offer().LeftButton);
        const int left = Offer().LeftTeam.Team()->teamId;
        // Waits for the team change, which comes a moment after the video, and gives up after 2 s.
        // The result is not checked here: on a timeout the reported team is still the default one,
        // and the parent's first check fails.
        ad.game.Until([&] { return Teams().TeamInfo().teamId == left; }, 2.0f);
        return Taken{Teams().TeamInfo().teamId, CurrencyManager::Instance()->GetMoneyAmount()};
    });
    // Opened after the child is dead, so the values come from the files in the folder and not from
    // a cache of the game.
    engine::Preferences prefs(folder.Path());
    // A fresh folder starts with the default team and the user's own team is not offered, so a
    // different id proves that the card was taken.
    EXPECT_NE(taken.team, TeamSelectionManager::DEFAULT_TEAM_ID);
    EXPECT_EQ(prefs.GetInt(TeamSelectionManager::SelectedTeamPrefKey), taken.team);
    EXPECT_EQ(prefs.GetInt(CurrencyManager::_moneyAmountPref), taken.money);
}

} // namespace
} // namespace teamstest
