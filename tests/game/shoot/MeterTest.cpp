// The meter's geometry, its stamina ramps, the marker's motion and the band detection
// through trigger contacts.
#include "ShootRig.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shooting/ShootZoneManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace shoottest {
namespace {

// Band edges in the meter's own units: 0 at the bar's bottom, 1 at its top.
struct Span {
    float bottom, top;
};

Span BandSpan(const ShootRig& rig, engine::Image* image) {
    const auto corners = engine::RectTransform::Of(image->GetGameObject()).WorldCorners();
    const engine::Transform& meter = rig.user->ShootBarCanvasController->GetTransform();
    const float bottom = meter.InverseTransformPoint(corners[0]).y + 0.5f;
    const float top = meter.InverseTransformPoint(corners[1]).y + 0.5f;
    return {bottom, top};
}

class MeterTest : public ::testing::Test {
protected:
    ShootRig rig;

    // A schedule of two zones whose first one is current.
    game::ShootZone& AddZone(float accuracyEffect) {
        auto& object = rig.runtime.GetScene().CreateGameObject("Zones");
        auto* zones = object.AddComponent<game::ShootZoneManager>();
        zones->m_shootZones.resize(2);
        for (auto& zone : zones->m_shootZones) zone.m_subZones.resize(1);
        zones->m_shootZones[0].m_accuracyEffect = accuracyEffect;
        return zones->m_shootZones[0];
    }
};

TEST_F(MeterTest, OrangeBandHeightFollowsAccuracyAndZoneAboutItsCentre) {
    struct Case {
        int accuracy;
        float effect, height;
    };
    game::ShootZone& zone = AddZone(1.0f);
    for (const Case c : {Case{60, 1.2f, 0.72f}, Case{100, 1.5f, 1.0f}, Case{49, 1.0f, 0.49f}, Case{0, 1.3f, 0.0f}}) {
        SCOPED_TRACE(c.accuracy);
        zone.m_accuracyEffect = c.effect;
        rig.Meter().SetOrangePosY(0.7f); // centre at 0.1 above the bar's middle
        rig.user->PlayerStats->ShootAccuracy = c.accuracy;
        rig.user->ShootBarSetter->SetShootBarOrangeHeightBasedOnAccuracy();
        EXPECT_NEAR(rig.Meter().OrangeHeight(), c.height, 1e-5f);
        const Span band = BandSpan(rig, rig.Meter().m_orangeImage);
        EXPECT_NEAR((band.bottom + band.top) / 2.0f, 0.6f, 1e-4f); // the centre did not move
        EXPECT_NEAR(band.top - band.bottom, c.height, 1e-4f);
    }
    // Afterwards the pivot is the top edge, ready for a shot.
    EXPECT_EQ(engine::RectTransform::Of(rig.Meter().m_orangeImage->GetGameObject()).Pivot(), glm::vec2(0.5f, 1.0f));
}

TEST_F(MeterTest, ZonePositionIsClampedAndGreenNeverOutgrowsOrange) {
    for (const auto& [posY, centre] : {std::pair{0.0f, 0.25f}, {1.0f, 0.75f}, {0.5f, 0.5f}, {-3.0f, 0.25f}, {7.0f, 0.75f}}) {
        rig.Meter().SetOrangePosY(posY);
        const Span band = BandSpan(rig, rig.Meter().m_orangeImage);
        EXPECT_NEAR((band.bottom + band.top) / 2.0f, centre, 1e-4f) << posY;
    }
    rig.Meter().SetOrangeHeight(0.4f);
    rig.Meter().SetGreenHeight(0.9f);
    EXPECT_FLOAT_EQ(rig.Meter().GreenHeight(), 0.4f);
    rig.Meter().SetOrangeHeight(3.0f);
    EXPECT_FLOAT_EQ(rig.Meter().OrangeHeight(), 1.0f);
    EXPECT_THROW(rig.Meter().SetOrangePivot(static_cast<game::OrangePivot>(2)), std::out_of_range);
}

TEST_F(MeterTest, StaminaRampsSlowTheMarkerBelowAFifthAndShrinkTheBandBelowTwoFifths) {
    struct Case {
        float stamina, speed, length;
    };
    for (const Case c : {Case{1.0f, 1.0f, 1.0f}, Case{0.4f, 1.0f, 1.0f}, Case{0.3f, 1.0f, 0.775f}, Case{0.2f, 1.0f, 0.55f},
                         Case{0.1f, 0.7f, 0.325f}, Case{0.0f, 0.4f, 0.1f}, Case{-0.05f, 0.4f, 0.1f}}) {
        SCOPED_TRACE(c.stamina);
        EXPECT_NEAR(game::ShootBarSetter::SpeedFactor(c.stamina, 0.2f), c.speed, 1e-5f);
        EXPECT_NEAR(game::ShootBarSetter::LengthFactor(c.stamina, 0.4f), c.length, 1e-5f);
    }
    // The editor thresholds only switch the ramps on: below a lower threshold nothing changes.
    EXPECT_FLOAT_EQ(game::ShootBarSetter::SpeedFactor(0.1f, 0.05f), 1.0f);
    EXPECT_FLOAT_EQ(game::ShootBarSetter::LengthFactor(0.1f, 0.05f), 1.0f);
    EXPECT_NEAR(game::ShootBarSetter::LengthFactor(0.1f, 0.15f), 0.325f, 1e-5f);
}

TEST_F(MeterTest, PressMovesTheMarkerInItsOwnFrameAndHoldingSweepsTheBarAgain) {
    EXPECT_FLOAT_EQ(rig.user->ShootBarCanvasController->Alpha(), 0.0f);
    rig.Press();
    // No frame of latency: the press frame already shows the marker moved.
    EXPECT_NEAR(rig.Fill(), DT, 1e-6f);
    EXPECT_FLOAT_EQ(rig.user->ShootBarCanvasController->Alpha(), 1.0f);
    const auto marker = [&] { return rig.Meter().m_whiteRectTransform->AnchoredPosition().y; };
    EXPECT_NEAR(marker(), DT, 1e-6f);
    rig.Frames(59); // one second of holding: the top
    EXPECT_NEAR(rig.Fill(), 1.0f, 1e-4f);
    rig.Frames(30); // half a second more: about half way up the second sweep
    EXPECT_NEAR(rig.Fill(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(marker(), rig.Fill());
    rig.Release();
    rig.Frames(15); // 0.25 s: the 0.2 s fade is over
    EXPECT_FLOAT_EQ(rig.user->ShootBarCanvasController->Alpha(), 0.0f);

    // A zone change hides a shown meter at once.
    rig.Press();
    rig.Frames(5);
    game::ShootZoneManager::ZoneChanged.Invoke();
    EXPECT_FLOAT_EQ(rig.user->ShootBarCanvasController->Alpha(), 0.0f);
    rig.Release();
}

TEST_F(MeterTest, BandFlagsComeFromTriggerContactsAsOfTheLastPhysicsStep) {
    rig.NeverTire();
    rig.SetAccuracy(49); // orange 0.255 .. 0.745, green 0.45 .. 0.55
    rig.Frames(3);
    EXPECT_FALSE(rig.Marker().IsSuccess());

    rig.Meter().SetWhiteFillAmount(0.5f);
    EXPECT_FALSE(rig.Marker().IsSuccess()); // no physics step yet: still the old answer
    rig.Frames(2);
    EXPECT_TRUE(rig.Marker().IsSuccess());
    EXPECT_TRUE(rig.Marker().IsPerfect());

    rig.Meter().SetWhiteFillAmount(0.62f);
    rig.Frames(2);
    EXPECT_TRUE(rig.Marker().IsSuccess());
    EXPECT_FALSE(rig.Marker().IsPerfect());

    // Shrinking the band towards its top edge leaves the marker below it.
    rig.Meter().SetOrangePivot(game::OrangePivot::Top);
    rig.Meter().SetOrangeScaleY(0.2f); // now 0.647 .. 0.745
    rig.Frames(2);
    EXPECT_FALSE(rig.Marker().IsSuccess());
    rig.Meter().SetWhiteFillAmount(0.7f);
    rig.Frames(2);
    EXPECT_TRUE(rig.Marker().IsSuccess());
    rig.Meter().SetWhiteFillAmount(0.9f);
    rig.Frames(2);
    EXPECT_FALSE(rig.Marker().IsSuccess());
    EXPECT_FALSE(rig.Marker().IsPerfect());
}

} // namespace
} // namespace shoottest
