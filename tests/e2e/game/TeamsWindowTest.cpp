// The team, leaderboard and challenge screens drawn in a real window (under Xvfb): the
// transfer offer with both cards, the leaderboard in the middle of a climb, the challenge's
// zones and its over screen. Skips without a display; runs again under xvfb-run. The
// photographs (teams_offer.png, teams_climb.png, teams_zones.png, teams_over.png) are kept
// beside the test's binary.
#include "engine/ui/Button.h"
#include "engine/ui/TextElement.h"
#include "game/economy/ChallengeCanvases.h"
#include "game/economy/ChallengeManager.h"
#include "game/flow/AfterMatch.h"
#include "game/players/ScrollerController.h"
#include "game/players/TeamSelectionManager.h"
#include "game/players/TeamSelectionUiController.h"
#include "game/shooting/Basket.h"
#include "tests/e2e/services/GameWindowTest.h"

#include <functional>

namespace {

using namespace game;

class TeamsWindow : public e2etest::GameWindowTest {
protected:
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000 && !condition(); ++i) Frames(1);
        return condition();
    }
    // Pixels near `colour` (each channel within tolerance) in the window.
    int CountNear(glm::vec4 colour, float tolerance) const {
        int count = 0;
        for (size_t i = 0; i + 3 < shown.size(); i += 4) {
            const glm::vec3 d = glm::abs(glm::vec3(shown[i], shown[i + 1], shown[i + 2]) / 255.0f - glm::vec3(colour));
            if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance) ++count;
        }
        return count;
    }
};

TEST_F(TeamsWindow, TheOfferTheClimbAndTheChallengeScreensDraw) {
    if (!OpenWindow()) GTEST_SKIP() << "no display";
    preferences.SetInt(TeamSelectionManager::TransferOfferCounterPrefKey, 9);
    preferences.SetInt(ScrollerController::PlayerLastIndexPref, 12480);
    BuildGame();
    ASSERT_TRUE(Until([] { return ScrollerController::Instance()->IsReady(); }));
    Frames(30);

    // The offer, once its skip button is up: both cards in their teams' colours.
    const std::optional<TransferOffer> offer = TeamSelectionManager::Instance->OnTeamDefeated();
    ASSERT_TRUE(offer);
    ASSERT_TRUE(Until([] { return TeamSelectionUiController::Instance()->SkipButton->GetGameObject().ActiveSelf(); }));
    Frames(2);
    Save("teams_offer.png");
    EXPECT_GT(CountNear(TeamCardComponent::BackgroundColour(*offer->normalTeam), 0.04f), 20000) << "the left card";
    EXPECT_GT(CountNear(TeamCardComponent::BackgroundColour(*offer->legendTeam), 0.04f), 20000) << "the right card";
    TeamSelectionUiController::Instance()->Hide();
    Frames(30);

    // The climb while the rank counts (frames take real time here): the orange "YOU" row.
    ShowLeaderboardAfterMatch(true);
    const engine::TextElement& rank = *ScrollerController::Instance()->PlayerCell->Index;
    ASSERT_TRUE(Until([&] { return rank.Text() != "#12480" && rank.Text() != "#12055"; }));
    Save("teams_climb.png");
    EXPECT_GT(CountNear({1.0f, 0.55f, 0.1f, 1.0f}, 0.08f), 1000) << "the YOU row's frame";
    ASSERT_TRUE(Until([] { return !ScrollerController::Instance()->IsAnimating(); }));
    HideLeaderboard();
    Frames(30);

    // The challenge: its zones on the court, then the over screen after two zones ("x2" marked).
    ChallengeManager::Instance()->GetNextChallenge()->LoadChallenge();
    Frames(20);
    Save("teams_zones.png");
    for (bool basket : {true, true, false, false, false}) {
        basket ? Basket::OnPointSuccess(false) : Basket::OnPointFail();
        Frames(3);
    }
    auto* over = ChallengeOverCanvasController::Instance();
    ASSERT_TRUE(Until([&] { return over->IsShown() && over->GetCanvasGroup()->Alpha() > 0.99f; }));
    Frames(2);
    Save("teams_over.png");
    EXPECT_GT(CountNear(ChallengeOverCanvasController::REACHED, 0.08f), 300) << "the reached multiplier";
}

} // namespace
