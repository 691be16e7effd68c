// Holding tires the player, shots cost stamina, resting restores it; the meter and the
// stamina bar follow.
#include "ShootRig.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shooting/StaminaBarCanvasController.h"

#include <gtest/gtest.h>

namespace shoottest {
namespace {

// Exhaustion is kept as a time that grows while holding and shrinks while resting; stamina is the
// share of the maximum that is left. The helpers read it through the controller and measure the
// orange band in world space, so scaling and pivot are included.
class ExhaustionTest : public ::testing::Test {
protected:
    ShootRig rig;
    game::PlayerExhaustController& Controller() { return *rig.user->PlayerExhaustController; }
    float Stamina() { return Controller().GetClampedStamina(); }
    float OrangeTop() {
        // Corner 1 lies on the top edge of the rectangle, corner 0 on the bottom edge.
        const auto corners = engine::RectTransform::Of(rig.Meter().m_orangeImage->GetGameObject()).WorldCorners();
        return corners[1].y;
    }
    float OrangeBottom() {
        const auto corners = engine::RectTransform::Of(rig.Meter().m_orangeImage->GetGameObject()).WorldCorners();
        return corners[0].y;
    }
};

TEST_F(ExhaustionTest, StartsRestedWithTheTableStamina) {
    EXPECT_FLOAT_EQ(rig.user->PlayerStats->Stamina, 24.0f * 0.25f);
    // The maximum equals the player's stamina, 24 * 0.25 = 6. With a rest speed of 1.25, a
    // complete recovery takes 6 / 1.25 = 4.8 seconds.
    EXPECT_FLOAT_EQ(rig.Exhaust().MaxExhaustionTime, 6.0f);
    EXPECT_FLOAT_EQ(rig.Exhaust().RestSpeed, 5.0f * 0.25f); // first level rests at a quarter speed
    EXPECT_FLOAT_EQ(Stamina(), 1.0f);
}

TEST_F(ExhaustionTest, HoldingSlowsTheMarkerBelowAFifthAndShrinksTheBandTowardsItsTopEdge) {
    rig.SetAccuracy(49);
    rig.Press();
    const float top = OrangeTop();
    float lastBottom = OrangeBottom();
    bool sawShrink = false, sawSlow = false;
    // 390 frames are 6.5 seconds, half a second beyond the maximum, so the loop also covers
    // holding while exhausted.
    for (int frame = 0; frame < 6 * 60 + 30; ++frame) {
        const float before = rig.Fill();
        rig.Frames(1);
        const float after = rig.Fill();
        const float s = Stamina();
        // The expected scale comes from the same ramp the meter uses: 1 down to a stamina of 0.4,
        // then falling in a straight line to 0.1 at zero.
        const float length = game::ShootBarSetter::LengthFactor(s, 0.4f);
        if (after > before && after < 0.999f) { // neither a wrap nor the clamp at the top
            const float step = after - before;
            // A margin of 0.01 on both sides of the threshold leaves out the frames around it,
            // where the stamina read after the step may lie on the other side from the one that
            // set the speed.
            if (s >= 0.2f + 0.01f) {
                // A rested marker fills the bar in one second, so a frame moves it by its own
                // length in seconds.
                EXPECT_NEAR(step, DT, 1e-4f) << "stamina " << s;
            }
            if (s < 0.2f - 0.01f) {
                EXPECT_LT(step, DT * 0.999f) << "stamina " << s;
                sawSlow = true;
            }
        }
        if (rig.Exhaust().CurrentExhaustionTime < rig.Exhaust().MaxExhaustionTime) { // no update at the maximum
            EXPECT_NEAR(rig.Meter().OrangeScaleY(), length, 1e-3f) << "stamina " << s;
        }
        EXPECT_NEAR(OrangeTop(), top, 1e-4f); // the top edge holds
        EXPECT_GE(OrangeBottom(), lastBottom - 1e-5f); // the bottom only rises
        if (rig.Meter().OrangeScaleY() < 0.999f) sawShrink = true;
        lastBottom = OrangeBottom();
    }
    EXPECT_TRUE(sawSlow);
    EXPECT_TRUE(sawShrink);
    // Exhausted: the slowest marker speed and the shortest band of the last value reported.
    EXPECT_NEAR(rig.user->ShootBarSetter->StaminaEffectToShootBarSpeed, 0.4f, 0.02f);
    // The last report comes just before the maximum. One frame earlier the stamina is about 1 /
    // 360, which adds 2.25 / 360, or roughly 0.006, to the shortest scale of 0.1; the tolerance
    // allows for that.
    EXPECT_NEAR(rig.Meter().OrangeScaleY(), 0.1f, 0.02f);
    rig.Release();
}

TEST_F(ExhaustionTest, RestingRecoversStaminaBandAndBar) {
    rig.Press();
    // Five of the six seconds leave a stamina of about 0.17, and the cost of the shot then takes
    // it below 0.1.
    rig.Frames(5 * 60);
    rig.Release();
    rig.Frames(20); // the shot's cost has landed
    ASSERT_LT(Stamina(), 0.1f);
    auto* bar = rig.user->StaminaBarCanvasController;
    // Stamina can fall below zero after a shot, while the bar's fill stops at zero.
    EXPECT_NEAR(bar->m_barImage->FillAmount(), std::max(0.0f, Stamina()), 1e-4f);
    const glm::vec4 tired = bar->m_barImage->Color();
    // As the training state does while the finger is up.
    const float seconds = rig.Exhaust().MaxExhaustionTime / rig.Exhaust().RestSpeed;
    // 4.8 seconds make 288 frames. Five more cover rounding and do no harm, since stamina stops at
    // 1.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) + 5; ++frame) {
        Controller().DecreaseExhaustion();
        rig.Frames(1);
    }
    EXPECT_FLOAT_EQ(Stamina(), 1.0f);
    EXPECT_FLOAT_EQ(rig.Meter().OrangeScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(rig.user->ShootBarSetter->StaminaEffectToShootBarSpeed, 1.0f);
    EXPECT_FLOAT_EQ(bar->m_barImage->FillAmount(), 1.0f);
    // Full stamina is position 0 of the gradient, so the colour runs in the opposite direction to
    // the fill.
    EXPECT_EQ(bar->m_barImage->Color(), bar->m_staminaGradientColor.Evaluate(0.0f));
    EXPECT_NE(bar->m_barImage->Color(), tired);
}

TEST_F(ExhaustionTest, ExhaustedIsRaisedOncePerExhaustionAndRearmedByRest) {
    int exhausted = 0, updates = 0;
    auto a = Controller().PlayerExhausted.Connect([&] { ++exhausted; });
    auto b = Controller().ExhaustionUpdate.Connect([&] { ++updates; });
    // 6 * 60 + 2 = 362 frames reach the maximum with two to spare for rounding. The 30 extra in
    // the loop would show a repeated event.
    const int framesToMax = static_cast<int>(rig.Exhaust().MaxExhaustionTime * 60.0f) + 2;
    for (int i = 0; i < framesToMax + 30; ++i) {
        Controller().IncreaseExhaustion();
        rig.Frames(1);
    }
    EXPECT_EQ(exhausted, 1);
    EXPECT_FLOAT_EQ(rig.Exhaust().CurrentExhaustionTime, rig.Exhaust().MaxExhaustionTime);
    const int updatesAtMax = updates;
    Controller().IncreaseExhaustion(); // at the maximum no update is reported
    EXPECT_EQ(updates, updatesAtMax);

    Controller().DecreaseExhaustion(); // one frame of rest re-arms the latch
    // Two steps of holding, because a step of rest takes off time at 1.25 per second and a single
    // step may not make up for it.
    Controller().IncreaseExhaustion();
    Controller().IncreaseExhaustion();
    EXPECT_EQ(exhausted, 2);

    // A reset during exhaustion keeps the latch until the next rest.
    Controller().ResetExhaust();
    EXPECT_FLOAT_EQ(Stamina(), 1.0f);
    // Full stamina and the exhausted flag can therefore hold together after a reset; one cannot be
    // worked out from the other.
    EXPECT_TRUE(Controller().IsExhaustedCompletely());
    Controller().DecreaseExhaustion();
    EXPECT_FALSE(Controller().IsExhaustedCompletely());
}

TEST_F(ExhaustionTest, ShotCostLandsOverATweenAndMayOvershootTheMaximumOnce) {
    int exhausted = 0;
    auto a = Controller().PlayerExhausted.Connect([&] { ++exhausted; });
    const float cost = rig.Exhaust().ExhaustAmountPerShoot();
    EXPECT_NEAR(cost, rig.Exhaust().m_exhaustAmountPerShoot * 24.0f * 0.25f, 1e-5f);
    Controller().IncreaseExhaustionOnShoot();
    // Half a second lets the tween finish, so it cannot write over the value that is set by hand
    // below.
    rig.Frames(30);
    EXPECT_NEAR(rig.Exhaust().CurrentExhaustionTime, cost, 1e-4f);

    // Only 0.01 is left, less than a shot costs, so the next tween crosses the maximum on its way.
    rig.Exhaust().CurrentExhaustionTime = rig.Exhaust().MaxExhaustionTime - 0.01f;
    Controller().IncreaseExhaustionOnShoot();
    rig.Frames(30);
    EXPECT_EQ(exhausted, 1);
    EXPECT_GE(rig.Exhaust().CurrentExhaustionTime, rig.Exhaust().MaxExhaustionTime);
    // The tween ends once the maximum is passed, so part of the cost is never added. The overshoot
    // stays below the full cost less the 0.01 that was left.
    EXPECT_LT(rig.Exhaust().CurrentExhaustionTime, rig.Exhaust().MaxExhaustionTime - 0.01f + cost); // stopped early
    EXPECT_LE(Stamina(), 0.0f);
}

TEST_F(ExhaustionTest, AnEnergyDrinkHoldLeavesStaminaAlone) {
    // With a tire speed of zero a hold adds no exhaustion, however long it lasts; the two seconds
    // below would otherwise use up a third of the six.
    rig.Exhaust().m_tireSpeed = 0.0f;
    rig.Press();
    rig.Frames(120);
    EXPECT_FLOAT_EQ(rig.Exhaust().CurrentExhaustionTime, 0.0f);
    // Released only after the check, because the shot itself would add its cost.
    rig.Release();
}

} // namespace
} // namespace shoottest
