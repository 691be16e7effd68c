/*
 * Checks the game's screens as a player meets them: how they fade, which taps count, how their
 * texts follow events and how their containers make room for a banner. The fixture provides the
 * screens, and tests reach them through their shared instances. A test calls Show, Hide or an
 * animation, advances time with Frames or Seconds and then reads alpha, scale or text.
 * Event-driven texts are the exception, as they are read straight after the event with no frame in
 * between. Several expectations rest on 60 frames a second and a fade of 0.3 s.
 */
#include "ScreensFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextElement.h"
#include "game/core/EventSystemManager.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/ui/CanvasContainerResizer.h"
#include "game/ui/GameplayCanvas.h"
#include "game/ui/HoldToPlayCanvasController.h"
#include "game/ui/HoveringTextCanvasController.h"
#include "game/ui/TrainingCanvasController.h"
#include "game/ui/ZentoButton.h"
#include "game/ui/common/ButtonAnimator.h"

namespace screenstest {
namespace {

using game::GameplayCanvas;
using game::TrainingCanvasController;

// Disabled canvases alone would not prove that touches pass through, so a grid of 12 rows by 9
// columns is probed as well and must come back empty at each point.
TEST_F(ScreensTest, ScreensStartHiddenAndOutOfTheWayOfTouches) {
    auto* training = TrainingCanvasController::Instance();
    ASSERT_NE(training, nullptr);
    EXPECT_FALSE(training->GetCanvas()->Enabled());
    EXPECT_FLOAT_EQ(training->GetCanvasGroup()->Alpha(), 0.0f);
    EXPECT_FALSE(training->GetCanvasGroup()->BlocksRaycasts());
    for (auto* c : {static_cast<engine::Component*>(GameplayCanvas::Instance()),
                    static_cast<engine::Component*>(game::HoldToPlayCanvasController::Instance()),
                    static_cast<engine::Component*>(game::UpgradeCanvasController::Instance())}) {
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->GetGameObject().GetComponent<engine::Canvas>()->Enabled()) << c->GetGameObject().Name();
    }
    // Nothing of a hidden screen answers a raycast anywhere on the screen.
    for (float y = 40; y < 960; y += 80)
        for (float x = 30; x < 540; x += 60) EXPECT_TRUE(ui->RaycastAll({x, y}).empty()) << x << "," << y;
}

TEST_F(ScreensTest, ShowFadesInOverPointThreeSecondsThenBecomesInteractable) {
    auto* training = TrainingCanvasController::Instance();
    engine::CanvasGroup* group = training->GetCanvasGroup();
    // Switched off by hand because hiding leaves the flag on; starting from true, the test could
    // not tell whether Show had set it.
    group->SetInteractable(false);
    int completed = 0;
    training->Show([&] {
        ++completed;
        EXPECT_FALSE(group->Interactable()) << "onComplete runs before the group turns interactable";
    });
    EXPECT_TRUE(training->GetCanvas()->Enabled());
    EXPECT_TRUE(group->BlocksRaycasts());

    std::vector<float> alphas;
    // Seventeen frames are about 0.283 s, just short of the full fade. The last of them is left
    // out of the interactable check, which gives the end of the fade one frame of slack. The three
    // frames added later bring the total to about 0.333 s.
    for (int i = 0; i < 17; ++i) {
        Frames(1);
        alphas.push_back(group->Alpha());
        if (i < 16) {
            EXPECT_FALSE(group->Interactable()) << "frame " << i;
        }
    }
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
    EXPECT_GT(alphas[3], 0.0f);
    EXPECT_LT(alphas[8], 1.0f); // still fading at 0.15 s
    Frames(3);                  // past 0.3 s
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->Interactable());
    EXPECT_EQ(completed, 1);

    // Showing again fades from where it is and calls back again.
    training->Show([&] { ++completed; });
    // Two in total means the new callback ran once and the first one was not called again.
    Seconds(0.4f);
    EXPECT_EQ(completed, 2);
}

TEST_F(ScreensTest, HideFadesOutThenDisablesTheCanvasAndKeepsInteractable) {
    auto* training = TrainingCanvasController::Instance();
    engine::CanvasGroup* group = training->GetCanvasGroup();
    training->Show();
    Seconds(0.4f);
    training->Hide();
    // Half of the fade, so the canvas must still be on and partly visible; the 0.2 s that follow
    // take it past the end.
    Seconds(0.15f);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    EXPECT_TRUE(training->GetCanvas()->Enabled());
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(training->GetCanvas()->Enabled());
    // Touches are kept off a hidden screen by this flag and by the disabled canvas. The
    // interactable flag plays no part in it and stays on.
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_TRUE(group->Interactable());
}

TEST_F(ScreensTest, HideRightAfterShowEndsHidden) {
    auto* training = TrainingCanvasController::Instance();
    training->Show();
    // Five frames are about 0.08 s, so Hide arrives in the middle of the fade-in. The 0.6 s
    // afterwards cover both fades in full, so a fade-in that was still running would have switched
    // the screen back on by then.
    Frames(5);
    training->Hide();
    Seconds(0.6f);
    EXPECT_FALSE(training->GetCanvas()->Enabled());
    EXPECT_FLOAT_EQ(training->GetCanvasGroup()->Alpha(), 0.0f);
}

// Adds a counting listener to the match button before the screen is shown, so each test starts
// with one listener that adds 1 to clicks.
class ButtonTapTest : public ScreensTest {
protected:
    ButtonTapTest() {
        training = TrainingCanvasController::Instance();
        button = training->m_matchButton;
        wrapper = button->GetGameObject().GetComponent<game::ZentoButton>();
        wrapper->AddListener([this] { ++clicks; }, true, false);
    }
    // Where the button is once its canvas is on (a disabled canvas is not laid out).
    void ShowAndFindButton(float seconds = 0.4f) {
        // The default wait outlasts the fade-in, so the button takes taps by the time its centre
        // is measured.
        training->Show();
        Seconds(seconds);
        centre = CentreOf(button->GetGameObject());
    }
    TrainingCanvasController* training = nullptr;
    engine::Button* button = nullptr;
    game::ZentoButton* wrapper = nullptr;
    glm::vec2 centre{0.0f};
    int clicks = 0;
};

TEST_F(ButtonTapTest, TapOnAShownButtonClicksWithPressFeedbackAndALightTap) {
    ShowAndFindButton();
    ASSERT_GT(centre.x, 270.0f) << "the match button sits on the right";
    Press(centre);
    // Holds the press until the shrinking has settled, so the scale can be compared with its final
    // value and not one on the way.
    Seconds(0.25f);
    const float pressed = button->GetTransform().LocalScale().x;
    EXPECT_NEAR(pressed, game::common::ButtonAnimator::DownScale, 0.005f);
    Release(centre);
    // Read right after the release without a frame, so the click has to be delivered by the
    // release itself.
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].type, game::TapticZento::TapType::Light);
    Seconds(0.3f);
    EXPECT_NEAR(button->GetTransform().LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(ButtonTapTest, TapsOnAHiddenOrFadingScreenDoNothing) {
    ShowAndFindButton();
    training->Hide();
    Seconds(0.4f);
    // Uses the position measured while the screen was shown, so the tap lands exactly where the
    // button used to be.
    Press(centre);
    Release(centre);
    EXPECT_EQ(clicks, 0) << "hidden";

    // A group that has not finished its first fade-in is not interactable yet.
    training->GetCanvasGroup()->SetInteractable(false);
    training->Show();
    // About 0.07 s into the fade, when the canvas is enabled and already blocks raycasts. Only the
    // interactable flag is left to stop the tap.
    Frames(4);
    Press(centre);
    Release(centre);
    EXPECT_EQ(clicks, 0) << "mid fade-in";
    EXPECT_FLOAT_EQ(button->GetTransform().LocalScale().x, 1.0f) << "no press feedback on a dead button";
}

TEST_F(ButtonTapTest, DeactivateAfterClickTakesOneClickOnly) {
    // Adding 10 tells the outcomes apart: 11 would mean that the constructor's listener still ran,
    // and 20 that the second tap got through as well.
    wrapper->AddListener([this] { clicks += 10; }, true, true);
    ShowAndFindButton();
    for (int i = 0; i < 2; ++i) {
        Press(centre);
        Release(centre);
        Seconds(0.3f);
    }
    EXPECT_EQ(clicks, 10) << "the old listener is gone and the second tap hit a disabled button";
}

TEST_F(ScreensTest, GameplayClockAndScoresFollowTheBus) {
    auto* gameplay = GameplayCanvas::Instance();
    gameplay->Show();
    gameplay->Show(); // twice without a hide: same texts
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are cut off, not rounded: 425.3 s is 7 minutes and 5 seconds, and 59.99 s stays at
    // 59. A slightly negative time shows as zero, without a minus sign.
    for (const Case& c : {Case{0.0f, "00 : 00"}, Case{720.0f, "12 : 00"}, Case{425.3f, "07 : 05"},
                          Case{59.99f, "00 : 59"}, Case{600.0f, "10 : 00"},
                          Case{-0.4f, "00 : 00"} /* the buzzer's frame overshoots */}) {
        game::FloatEventArguments args(c.seconds);
        game::EventSystemManager::InvokeEvent(game::EventId::ScoreBoardTimeUpdate, args);
        EXPECT_EQ(gameplay->m_timer->Text(), c.text) << c.seconds;
    }
    game::ScoreEventArguments score(12, 7);
    game::EventSystemManager::InvokeEvent(game::EventId::ScoreBoardUpdate, score);
    EXPECT_EQ(gameplay->m_leftPoint->Text(), "12");
    EXPECT_EQ(gameplay->m_rightPoint->Text(), "7");

    gameplay->Hide();
    gameplay->Hide();
    // Both values differ from the 12 and 7 on display, so a subscription that was still alive
    // would change the text.
    game::ScoreEventArguments later(30, 31);
    game::EventSystemManager::InvokeEvent(game::EventId::ScoreBoardUpdate, later);
    EXPECT_EQ(gameplay->m_leftPoint->Text(), "12") << "both subscriptions are gone after two hides";
}

TEST_F(ScreensTest, HoldToPlayPromptPulses) {
    auto* hold = game::HoldToPlayCanvasController::Instance();
    hold->Show();
    // The peak is collected frame by frame over a second, because the frame on which the pulse is
    // largest is not fixed. The later check, 0.45 s on, shows that the scale comes down again.
    float biggest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        biggest = std::max(biggest, hold->m_textTransform->LocalScale().x);
    }
    EXPECT_NEAR(biggest, 1.1f, 0.01f);
    Seconds(0.45f);
    EXPECT_LT(hold->m_textTransform->LocalScale().x, 1.1f);
}

TEST_F(ScreensTest, TrainingCanvasStaysHiddenUntilTheFirstUpgrade) {
    auto* training = TrainingCanvasController::Instance();
    EXPECT_EQ(training->m_leagueName->Text(), "Rookie V");
    for (engine::GameObject* marker : training->m_progressList) EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_FALSE(training->m_remoteButton->GetGameObject().ActiveSelf());
    // One call has to switch on both the public and the private remote button.
    training->SetRemoteButton(true);
    EXPECT_TRUE(training->m_remoteButton->GetGameObject().ActiveSelf());
    EXPECT_TRUE(training->m_remotePrivateButton->GetGameObject().ActiveSelf());
}

TEST_F(ScreensTest, BannerMovesTheContainersEdgesAndLateResizersCatchUp) {
    game::CanvasContainerResizerManager* manager = game::CanvasContainerResizerManager::Instance;
    ASSERT_NE(manager, nullptr);
    ASSERT_GE(manager->Resizers.size(), 3u);
    auto* first = manager->Resizers.front();
    manager->RegisterCanvasResizer(first);
    // Counted after one explicit registration, so registering the same resizer once more must
    // leave the size as it is.
    const size_t count = manager->Resizers.size();
    manager->RegisterCanvasResizer(first);
    EXPECT_EQ(manager->Resizers.size(), count);

    auto& rect = engine::RectTransform::Of(first->GetGameObject());
    const float left = rect.OffsetMin().x;
    // Showing the banner lifts only the bottom edge, by 120; the top and left edges have to stay
    // where they were.
    manager->UpdateCanvasScales(true);
    EXPECT_FLOAT_EQ(rect.OffsetMin().y, 120.0f);
    EXPECT_FLOAT_EQ(rect.OffsetMax().y, 0.0f);
    EXPECT_FLOAT_EQ(rect.OffsetMin().x, left);

    engine::GameObject& late = runtime.GetScene().CreateGameObject("Late", &first->GetGameObject());
    engine::RectTransform::Of(late).Stretch();
    auto* lateResizer = late.AddComponent<game::CanvasContainerResizer>();
    // The late resizer is created while the banner is up and needs this frame to start. It must
    // then pick up the current offset by itself, as no further UpdateCanvasScales is made for it.
    Frames(1);
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(late).OffsetMin().y, 120.0f);
    manager->UpdateCanvasScales(false);
    EXPECT_FLOAT_EQ(rect.OffsetMin().y, 0.0f);
    // A destroyed resizer has to leave the manager's list, or the next update would go through a
    // dangling pointer. The pointer is only compared afterwards, not followed.
    runtime.GetScene().DestroyImmediate(late);
    EXPECT_EQ(std::count(manager->Resizers.begin(), manager->Resizers.end(), lateResizer), 0);
}

TEST_F(ScreensTest, FloatingMessageDriftsFadesAndRestarts) {
    game::HoveringTextCanvasController* hovering = game::HoveringTextCanvasController::Instance;
    ASSERT_NE(hovering, nullptr);
    hovering->PlayAnimation("AD IS NOT READY");
    EXPECT_TRUE(hovering->ParentCanvas->Enabled());
    EXPECT_EQ(hovering->HoveringText->Text(), "AD IS NOT READY");
    // Half of a 2.5 s flight, so the text should be about halfway to its target, within 5 percent
    // of the distance, and already fading.
    Seconds(1.25f);
    const float midway = hovering->GetTransform().LocalPosition().y;
    EXPECT_NEAR(midway, hovering->TargetPosition.y * 0.5f, hovering->TargetPosition.y * 0.05f);
    EXPECT_LT(hovering->HoveringText->Alpha(), 1.0f);

    hovering->PlayAnimation("Play Match To Upgrade More");
    // One frame after the restart the text must be back near its start and fully opaque, so
    // neither the old position nor the old alpha carries over. Full alpha here also shows that the
    // fade does not begin with the first frame.
    Frames(1);
    EXPECT_LT(hovering->GetTransform().LocalPosition().y, midway * 0.2f);
    EXPECT_FLOAT_EQ(hovering->HoveringText->Alpha(), 1.0f);
    Seconds(2.7f);
    EXPECT_FALSE(hovering->ParentCanvas->Enabled());
    EXPECT_FLOAT_EQ(hovering->HoveringText->Alpha(), 0.0f);
}

} // namespace
} // namespace screenstest
