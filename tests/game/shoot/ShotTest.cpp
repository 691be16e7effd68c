// The decision of a shot at release, the release delay, the ball and the bus event, and the
// press mask over buttons.
#include "ShootRig.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventSystemManager.h"
#include "game/core/GameManager.h"
#include "game/players/PlayerAnimationController.h"
#include "game/shooting/HitPoint.h"
#include "game/shooting/ShootBarPerfectEffect.h"
#include "game/shooting/ShootMeterFeedbacks.h"
#include "game/shooting/ShootTargetAreaController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace shoottest {
namespace {

using game::HitType;

// Where a release lands with the band centred and accuracy 49: green 0.45 .. 0.55,
// orange 0.255 .. 0.745.
constexpr float IN_GREEN = 0.5f;
constexpr float IN_ORANGE_ONLY = 0.65f;
constexpr float BELOW_ORANGE = 0.12f;
constexpr float ABOVE_ORANGE = 0.88f;

class ShotTest : public ::testing::Test {
protected:
    ShootRig rig;
    void SetUp() override { rig.NeverTire(); }
};

TEST_F(ShotTest, PerfectReleaseAlwaysScoresEvenWithAnEmptySuccessList) {
    rig.SetAccuracy(49);
    rig.user->PlayerStats->ShootAccuracy = 0;
    rig.user->GetGameObject().GetComponent<game::UserAccuracyController>()->UpdateSuccessList();
    for (int shot = 0; shot < 12; ++shot) EXPECT_EQ(rig.ShootAt(IN_GREEN), HitType::PERFECT) << shot;

    // The green flash runs from the marker to the top of the bar.
    engine::Image* flash = rig.user->ShootBarCanvasController->GetShootMeterFeedbacks()->GetPerfectEffect()->m_greenEffectImage;
    EXPECT_GT(flash->Color().a, 0.9f);
    rig.Frames(12);
    EXPECT_FLOAT_EQ(flash->FillAmount(), 1.0f);
    rig.ShootAt(IN_ORANGE_ONLY); // the next press clears it
    EXPECT_FLOAT_EQ(flash->Color().a, 0.0f);
}

TEST_F(ShotTest, ReleaseOutsideTheOrangeBandNeverScoresWhateverTheAccuracy) {
    rig.SetAccuracy(100); // every shot number may score, and the band covers the whole bar ...
    rig.Meter().SetOrangePivot(game::OrangePivot::Mid);
    rig.Meter().SetOrangeHeight(0.49f); // ... unless it is narrowed again
    rig.Meter().SetOrangePivot(game::OrangePivot::Top);
    for (int shot = 0; shot < 10; ++shot) {
        EXPECT_EQ(rig.ShootAt(shot % 2 ? BELOW_ORANGE : ABOVE_ORANGE), HitType::FAIL) << shot;
        EXPECT_FALSE(rig.Marker().IsSuccess());
    }
    // The same accuracy inside the band scores every time.
    for (int shot = 0; shot < 5; ++shot) EXPECT_EQ(rig.ShootAt(IN_ORANGE_ONLY), HitType::SUCCESS);
}

TEST_F(ShotTest, InsideOrangeTheShareOfBasketsIsExactlyTheDrawnShotNumbers) {
    rig.SetAccuracy(49);
    auto* accuracy = rig.user->GetGameObject().GetComponent<game::UserAccuracyController>();
    const std::vector<int> numbers = accuracy->SuccessNumbers();
    ASSERT_EQ(numbers.size(), 49u);
    int scored = 0;
    for (int shot = 1; shot <= 100; ++shot) {
        const HitType outcome = rig.ShootAt(IN_ORANGE_ONLY);
        ASSERT_NE(outcome, HitType::PERFECT);
        const bool drawn = std::find(numbers.begin(), numbers.end(), shot % 100) != numbers.end();
        EXPECT_EQ(outcome == HitType::SUCCESS, drawn) << "shot " << shot;
        scored += outcome == HitType::SUCCESS ? 1 : 0;
    }
    EXPECT_EQ(scored, 49);
    EXPECT_EQ(rig.Shooter().ShootIndex(), 100);
}

TEST_F(ShotTest, BeforeTheFirstUpgradeOrZoneChangeOnlyPerfectsScore) {
    // The meter laid out as training lays it out for accuracy 49, and nothing drawn yet.
    rig.user->PlayerStats->ShootAccuracy = 49;
    rig.user->ShootBarSetter->SetShootBarOrangeHeightBasedOnAccuracy();
    rig.user->ShootBarSetter->SetOrangePosYBasedOnZone();
    rig.user->ShootBarSetter->SetGreenHeightBasedOnZone();
    ASSERT_TRUE(rig.user->GetGameObject().GetComponent<game::UserAccuracyController>()->SuccessNumbers().empty());
    for (int shot = 0; shot < 10; ++shot) {
        EXPECT_EQ(rig.ShootAt(IN_ORANGE_ONLY), HitType::FAIL) << shot;
        EXPECT_EQ(rig.ShootAt(IN_GREEN), HitType::PERFECT) << shot;
    }
    // The next zone draws the list: the orange band scores again.
    game::ZentoGameManager::OnLevelStart.Invoke();
    int scored = 0;
    for (int shot = 0; shot < 100; ++shot) scored += rig.ShootAt(IN_ORANGE_ONLY) == HitType::SUCCESS;
    EXPECT_EQ(scored, 49);
}

TEST_F(ShotTest, InputOffOrPressBlockedStartsNoShot) {
    rig.user->ShootInputController->DisableShotInput();
    rig.Press();
    rig.Frames(10);
    EXPECT_FLOAT_EQ(rig.Fill(), 0.0f);
    rig.Release();
    EXPECT_EQ(rig.Shooter().ShootIndex(), 0);

    rig.user->ShootInputController->EnableShotInput(*rig.machine);
    rig.user->ShootInputController->DisableTestInput(); // a ball in the air: no new presses
    rig.Press();
    rig.Release();
    EXPECT_EQ(rig.Shooter().ShootIndex(), 0);
}

// A full-screen-width button across the finger's spot on an overlay canvas.
struct OverlayButton {
    engine::Canvas* canvas = nullptr;
    int clicks = 0;

    explicit OverlayButton(ShootRig& rig) {
        engine::Scene& scene = rig.runtime.GetScene();
        engine::GameObject& root = scene.CreateGameObject("Screen");
        root.SetLayer(engine::UI_LAYER);
        engine::RectTransform::Of(root);
        canvas = root.AddComponent<engine::Canvas>();
        engine::GameObject& button = scene.CreateGameObject("UpgradeButton", &root);
        button.SetLayer(engine::UI_LAYER);
        engine::RectTransform& rect = engine::RectTransform::Of(button);
        rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.SetSizeDelta({540.0f, 200.0f});
        rect.SetAnchoredPosition({270.0f, 300.0f});
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>()->AddListener([this] { ++clicks; });
    }
};

TEST_F(ShotTest, PressOnAVisibleButtonNeverAimsButAHoldMayEndOverOne) {
    rig.SetAccuracy(49);
    OverlayButton button(rig);
    rig.Frames(1);
    rig.Press();
    rig.Frames(20);
    EXPECT_FALSE(rig.user->ShootInputController->IsAiming());
    EXPECT_FLOAT_EQ(rig.Fill(), 0.0f);
    EXPECT_FLOAT_EQ(rig.user->ShootBarCanvasController->Alpha(), 0.0f);
    rig.Release();
    EXPECT_EQ(rig.Shooter().ShootIndex(), 0);
    EXPECT_EQ(button.clicks, 1); // the button got its tap

    // Started on the court, ended over the button: still a shot.
    button.canvas->SetEnabled(false);
    rig.Frames(1);
    rig.Press();
    EXPECT_TRUE(rig.user->ShootInputController->IsAiming());
    button.canvas->SetEnabled(true);
    rig.Frames(10);
    rig.Release();
    EXPECT_EQ(rig.Shooter().ShootIndex(), 1);
}

// ---- with the basket and balls

class ThrowTest : public ::testing::Test {
protected:
    ShootRig rig{true};
    std::vector<game::ShootEventArguments> shots;
    std::vector<game::Ball*> balls; // the ball in the air when the bus heard each shot
    game::EventObserver observer = game::MakeObserver([this](game::EventArguments& args) {
        shots.push_back(static_cast<game::ShootEventArguments&>(args));
        balls.push_back(rig.Shooter().LastThrownBall());
    });

    void SetUp() override {
        rig.NeverTire();
        rig.SetAccuracy(49);
        game::EventSystemManager::ListenEvent(game::EventId::PlayerShoot, observer);
    }
    void TearDown() override { game::EventSystemManager::RemoveListener(game::EventId::PlayerShoot, observer); }

    // Frames from the release (counted as frame 1) until the bus hears the shot.
    int FramesUntilShotEvent(float fill) {
        const size_t before = shots.size();
        rig.Press();
        while (rig.Fill() < fill) rig.Frames(1);
        rig.Release();
        int frames = 1;
        while (shots.size() == before && frames < 120) {
            rig.Frames(1);
            ++frames;
        }
        return frames;
    }

    int ExpectedDelayFrames() const {
        const auto* animation = rig.user->PlayerAnimationController;
        const float delay = animation && animation->IsTranslatedFromOtherAnimations()
                                ? game::ShootController::SHOOT_DELAY_FROM_OTHER_ANIMATION
                                : game::ShootController::SHOOT_DELAY;
        return static_cast<int>(std::ceil(delay * 60.0f - 1e-3f));
    }
};

TEST_F(ThrowTest, BallLeavesTheHandAfterTheReleaseDelayAndTheBusHearsTheOutcome) {
    for (const auto& [fill, type] : {std::pair{IN_GREEN, HitType::PERFECT}, {BELOW_ORANGE, HitType::FAIL}}) {
        SCOPED_TRACE(static_cast<int>(type));
        const int frames = FramesUntilShotEvent(fill);
        EXPECT_EQ(frames, ExpectedDelayFrames());
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(shots.back().type, type);
        game::Ball* ball = rig.Shooter().LastThrownBall();
        ASSERT_NE(ball, nullptr);
        EXPECT_TRUE(ball->IsActive);
        EXPECT_EQ(ball->IsPerfect, type == HitType::PERFECT);
        if (type == HitType::FAIL) {
            EXPECT_FALSE(ball->IsSuccess);
        }
        auto* area = rig.basket->ShootTargetAreaController();
        if (type == HitType::PERFECT) {
            EXPECT_EQ(shots.back().hitPoint, area->GetPerfectTargetHitPoint()->HitId);
        }
        rig.Frames(150); // the ball lands and the player is idle again
    }
    EXPECT_FLOAT_EQ(rig.user->PlayerStats->ShootCount, 2.0f);
}

TEST_F(ThrowTest, QuickReleasesThrowTheirOwnBallsAndAGonePlayerThrowsNone) {
    rig.Press();
    rig.Release();
    rig.Press();
    rig.Release();
    rig.Frames(25);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(balls[0], balls[1]);
    EXPECT_TRUE(balls[0]->IsActive && balls[1]->IsActive);
    game::Ball* second = balls[1];

    rig.Press();
    rig.Release();
    rig.Frames(3);
    EXPECT_TRUE(rig.Shooter().IsBallReleasePending());
    rig.user->GetGameObject().SetActive(false);
    rig.Frames(40);
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_EQ(rig.Shooter().LastThrownBall(), second);
    EXPECT_EQ(rig.machine->UserPlayer, nullptr);
    EXPECT_FLOAT_EQ(rig.user->PlayerStats->ShootCount, 2.0f);
}

} // namespace
} // namespace shoottest
