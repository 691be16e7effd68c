// The scripted flight against the real basket: scoring throws pass through the ring volume,
// missing throws go around it, physics takes over at 80 % without a jump, and balls go back
// to their pool 2 s after their throw ends.
#include "BallRig.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace balltest {
namespace {

struct Spot {
    std::string name;
    glm::vec3 start;
    float duration;
    engine::AnimationCurve arc;
};

// Every shooting spot of data/zones.json with its zone's arc and flight time; the ball
// leaves the hand above and a little in front of the player.
std::vector<Spot> ZoneSpots() {
    std::ifstream file(std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data" / "zones.json");
    const nlohmann::json zones = nlohmann::json::parse(file);
    std::vector<Spot> spots;
    for (const auto& zone : zones.at("m_shootZones")) {
        const engine::AnimationCurve arc = engine::AnimationCurve::FromJson(zone.at("m_ballYCurve"));
        const float duration = zone.at("m_shootDuration").get<float>();
        int index = 0;
        for (const auto& sub : zone.at("m_subZones")) {
            const auto& holder = sub.at("m_playerDataHolder");
            const glm::vec3 feet{holder.at("position")[0].get<float>(), holder.at("position")[1].get<float>(),
                                 holder.at("position")[2].get<float>()};
            const glm::vec3 towards = glm::normalize(glm::vec3(BASKET_POSITION.x - feet.x, 0.0f, BASKET_POSITION.z - feet.z));
            spots.push_back({zone.value("m_zoneName", std::string("zone")) + " spot " + std::to_string(index++),
                             feet + glm::vec3(0.0f, 2.25f, 0.0f) + towards * 0.35f, duration, arc});
        }
    }
    return spots;
}

TEST(BallFlight, ScoringThrowsPassThroughTheRingVolumeOnce) {
    const std::vector<Spot> spots = ZoneSpots();
    ASSERT_GE(spots.size(), 4u);
    for (const Spot& spot : spots) {
        BallRig rig;
        rig.user->PlayerStats->SetBallYCurve(spot.arc);
        std::vector<game::HitPoint*> points = rig.Area().m_testSuccess;
        points.push_back(rig.Area().GetPerfectTargetHitPoint());
        ASSERT_GE(points.size(), 7u);
        for (game::HitPoint* point : points) {
            SCOPED_TRACE(spot.name + " → hit id " + std::to_string(static_cast<int>(point->HitId)));
            const bool perfect = point == rig.Area().GetPerfectTargetHitPoint();
            const int successesBefore = rig.successes;
            game::Ball* ball = rig.Throw(false, perfect, point->GetPosition(), spot.start, spot.duration);
            ASSERT_NE(ball, nullptr);
            ASSERT_TRUE(rig.FlyOut(ball, 0.5f)) << "the throw never ended";
            EXPECT_EQ(rig.VolumeEntriesOf(ball), 1);
            EXPECT_EQ(rig.successes, successesBefore + 1);
            // Dropped out of the net under physics, below the ring.
            EXPECT_LT(ball->GetTransform().Position().y, BASKET_POSITION.y - 0.3f);
        }
        EXPECT_EQ(rig.fails, 0);
    }
}

TEST(BallFlight, MissingThrowsGoAroundTheRingAndReportOneFail) {
    for (const Spot& spot : ZoneSpots()) {
        BallRig rig;
        rig.user->PlayerStats->SetBallYCurve(spot.arc);
        const auto& points = rig.Area().m_testFailPos;
        ASSERT_GE(points.size(), 8u);
        for (game::HitPoint* point : points) {
            SCOPED_TRACE(spot.name + " → hit id " + std::to_string(static_cast<int>(point->HitId)));
            const int failsBefore = rig.fails;
            game::Ball* ball = rig.Throw(true, false, point->GetPosition(), spot.start, spot.duration);
            ASSERT_NE(ball, nullptr);
            ASSERT_TRUE(rig.FlyOut(ball, 1.0f)) << "the throw never ended";
            EXPECT_EQ(rig.VolumeEntriesOf(ball), 0) << "a miss fell through the ring";
            EXPECT_EQ(rig.fails, failsBefore + 1);
        }
        EXPECT_EQ(rig.successes, 0);
    }
}

TEST(BallFlight, PhysicsTakesOverAtEightyPercentWithoutAJump) {
    BallRig rig;
    FlightLog log;
    game::Ball* ball = rig.Throw(false, false, rig.Area().m_testSuccess.front()->GetPosition(), HAND, 1.6f, &log);
    ASSERT_TRUE(rig.FlyOut(ball));
    ASSERT_GT(log.steps.size(), 20u);

    // The first step places the ball at t = 0 on the start point plus the arc's value there.
    EXPECT_FLOAT_EQ(log.steps.front().t, 0.0f);
    EXPECT_NEAR(glm::distance(log.steps.front().position, HAND), 0.0f, 1e-4f);

    const auto handover = std::find_if(log.steps.begin(), log.steps.end(), [](const auto& s) { return !s.kinematic; });
    ASSERT_NE(handover, log.steps.end());
    EXPECT_GE(handover->t, 0.8f);
    EXPECT_LT(std::prev(handover)->t, 0.8f);
    EXPECT_TRUE(std::all_of(log.steps.begin(), handover, [](const auto& s) { return s.kinematic; }));
    EXPECT_TRUE(std::all_of(handover, log.steps.end(), [](const auto& s) { return !s.kinematic; }));

    // No teleport: the steps around the hand-over are as long as their neighbours.
    const size_t at = static_cast<size_t>(handover - log.steps.begin());
    ASSERT_GE(at, 3u);
    ASSERT_LT(at + 3, log.steps.size());
    const float before = glm::distance(log.steps[at - 2].position, log.steps[at - 1].position);
    for (size_t i = at - 1; i <= at + 2; ++i) {
        const float stepLength = glm::distance(log.steps[i].position, log.steps[i + 1].position);
        EXPECT_LT(stepLength, before * 1.5f + 1e-3f) << "step " << i;
    }
}

TEST(BallFlight, EndedBallReturnsToItsPoolTwoSecondsLaterAndIsReused) {
    BallRig rig;
    game::Ball* first = rig.Throw(true, false, rig.Area().m_testFailPos.front()->GetPosition());
    ASSERT_TRUE(rig.FlyOut(first));
    // While the first is still pending, a second throw needs a new ball.
    game::Ball* second = rig.Throw(true, false, rig.Area().m_testFailPos.back()->GetPosition());
    EXPECT_NE(second, first);
    EXPECT_TRUE(rig.user->PlayerBallPool->IsPoolEmpty());
    ASSERT_TRUE(rig.FlyOut(second));

    rig.Frames(60 * 2 + 30);
    EXPECT_EQ(rig.user->PlayerBallPool->Pool.size(), 2u);
    // Oldest first, and it flies again from the hand.
    game::Ball* reused = rig.Throw(false, false, rig.Area().m_testSuccess.front()->GetPosition());
    EXPECT_EQ(reused, first);
    EXPECT_TRUE(reused->IsActive);
    EXPECT_TRUE(reused->GetGameObject().GetComponent<engine::Rigidbody>()->IsKinematic());
    rig.Frames(1);
    EXPECT_LT(glm::distance(reused->GetTransform().Position(), HAND), 0.3f);
    EXPECT_EQ(rig.user->PlayerBallPool->FreeObjectCount(), 2);
}

TEST(BallFlight, ANewThrowCancelsThePendingReturn) {
    BallRig rig;
    game::Ball* ball = rig.Throw(true, false, rig.Area().m_testFailPos.front()->GetPosition());
    ASSERT_TRUE(rig.FlyOut(ball));
    rig.Frames(60); // one second of the two
    // Taken from outside the pool (as a test bench would) and thrown again: its return is
    // rescheduled from the end of the new throw, so it is not in the pool mid-flight.
    ball->InitBall(false, false, rig.user, 1.6f);
    ball->AddToPoolWithDelay();
    rig.Frames(75);
    EXPECT_TRUE(rig.user->PlayerBallPool->IsPoolEmpty());
    rig.Frames(60);
    EXPECT_EQ(rig.user->PlayerBallPool->Pool.size(), 1u);
}

} // namespace
} // namespace balltest
