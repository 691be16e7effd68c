// The perfect-swish pitch: quick perfect baskets raise it, a gap or a non-perfect ball that
// lands resets it; and the dribble bounces alternate.
#include "BallRig.h"

#include "game/shooting/AnimatedText.h"
#include "game/players/BouncingAnimationEvent.h"
#include "game/shooting/StreakManager.h"

#include <gtest/gtest.h>

namespace balltest {
namespace {

using Clock = game::StreakManager::Clock;

// Time that moves only when the test says so, which lets gaps just inside and just outside the
// timeout be tested without waiting. It starts 1000 hours past the clock's zero point, so a zero
// time stamp lies far in the past.
struct ManualClock {
    Clock::time_point now = Clock::time_point() + std::chrono::hours(1000);
    void Advance(double seconds) {
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
};

TEST(Streak, PitchRisesWithQuickPerfectsAndResetsAfterTheTimeout) {
    gametest::GameHeadless headless;
    auto* streak = headless.scene.CreateGameObject("Streak").AddComponent<game::StreakManager>();
    ManualClock clock;
    // Captured by reference, so the manager sees each Advance.
    streak->m_clock = [&clock] { return clock.now; };
    struct Step {
        double gap; // seconds since the previous perfect
        float pitch;
    };
    // Each quick perfect adds 0.05. A gap of 3.9 s keeps the streak and 4.1 s ends it. The perfect
    // after the long gap already counts as the first of a new streak, hence 0.80 and not the
    // resting 0.75.
    const Step steps[] = {{0.0, 0.80f}, {3.9, 0.85f}, {1.0, 0.90f}, {4.1, 0.80f}, {0.5, 0.85f}};
    for (const Step& s : steps) {
        clock.Advance(s.gap);
        streak->IncreaseStreak();
        EXPECT_NEAR(streak->GetStreakPitch(), s.pitch, 1e-5f) << "after a gap of " << s.gap;
    }
    // No time passes between these. Without the cap, 20 steps from 0.85 would reach 1.85.
    for (int i = 0; i < 20; ++i) streak->IncreaseStreak(); // capped at the highest pitch
    EXPECT_FLOAT_EQ(streak->GetStreakPitch(), 1.3f);
    streak->ResetStreak();
    EXPECT_FLOAT_EQ(streak->GetStreakPitch(), 0.75f);
}

TEST(Streak, PerfectBasketsRaiseItAndALandedMissResetsIt) {
    BallRig rig;
    game::StreakManager* streak = game::StreakManager::Instance();
    ASSERT_NE(streak, nullptr);
    const glm::vec3 perfect = rig.Area().GetPerfectTargetHitPoint()->GetPosition();
    // The second perfect brings the pitch from 0.80 to 0.85, so the value below shows that both
    // were counted.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(rig.FlyOut(rig.Throw(false, true, perfect), 0.2f));
    EXPECT_NEAR(streak->GetStreakPitch(), 0.85f, 1e-5f);
    // An ordinary score ends it when its ball lands in the net.
    ASSERT_TRUE(rig.FlyOut(rig.Throw(false, false, rig.Area().m_testSuccess[1]->GetPosition()), 0.2f));
    EXPECT_FLOAT_EQ(streak->Streak(), 0.0f);
}

TEST(FloatingText, PunchWithoutRandomnessLastsItsDurationPlusLifeAndFade) {
    BallRig rig;
    auto* text = rig.runtime.GetScene().CreateGameObject("Label").AddComponent<game::PunchableText>();
    // With both random parts at zero the times and the scale below are exact. The fields are set
    // before the first frame runs.
    text->m_durationRandomness = 0.0f;
    text->m_scaleRandomness = 0.0f;
    text->m_duration = 0.5f;
    text->m_targetScale = 1.2f;
    rig.Frames(1);
    EXPECT_TRUE(text->IsHidden());
    text->ShowText();
    rig.Frames(36); // 0.6 s: fully punched in and lingering
    EXPECT_NEAR(text->GetTransform().LocalScale().x, 1.2f, 1e-3f);
    rig.Frames(18); // 0.9 s: shrinking
    EXPECT_GT(text->GetTransform().LocalScale().x, 0.0f);
    EXPECT_LT(text->GetTransform().LocalScale().x, 1.2f);
    // 36 + 18 + 8 frames are 62, about 1.03 s, just past the end of the fade.
    rig.Frames(8); // past 1.0 s: gone
    EXPECT_TRUE(text->IsHidden());
}

TEST(DribbleBounce, AlternatesSoftWithMediumOrHeavy) {
    BallRig rig;
    auto* sound = rig.user->GetGameObject().AddComponent<game::BouncingAnimationEvent>();
    std::vector<int> played;
    // Forty bounces give twenty odd-numbered ones, which leaves room for both the medium and the
    // heavy sound to turn up.
    for (int i = 0; i < 40; ++i) played.push_back(sound->PlayBounce());
    EXPECT_EQ(played.front(), game::BouncingAnimationEvent::BOUNCE_SOFT);
    bool sawMid = false, sawHeavy = false;
    for (size_t i = 0; i < played.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(played[i], game::BouncingAnimationEvent::BOUNCE_SOFT) << i;
        } else {
            EXPECT_NE(played[i], game::BouncingAnimationEvent::BOUNCE_SOFT) << i;
            sawMid = sawMid || played[i] == game::BouncingAnimationEvent::BOUNCE_MID;
            sawHeavy = sawHeavy || played[i] == game::BouncingAnimationEvent::BOUNCE_HEAVY;
        }
    }
    EXPECT_TRUE(sawMid && sawHeavy);
    // Not the user's character: silent.
    auto* other = rig.runtime.GetScene().CreateGameObject("Opponent").AddComponent<game::BouncingAnimationEvent>();
    // Zero stands for no sound played, as opposed to the constants compared above.
    EXPECT_EQ(other->PlayBounce(), 0);
}

} // namespace
} // namespace balltest
