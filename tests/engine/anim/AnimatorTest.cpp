/*
 * Runs the Animator component on real scene objects and checks what reaches their transforms.
 * Build makes a figure and gives its Animator a controller, the headless driver steps frames of
 * 1/60 s, and the AnimationSystem advances the animators between Update and LateUpdate. Frame
 * counts stand for clip time, so the expected angles and positions follow from the player data.
 * The last two tests build their own runtime, one without the system and one with time scaled to
 * zero.
 */
#include "PlayerControllerData.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

using namespace engine;

namespace {

// A figure built from scene objects as the game's content does:
// Player/Hips/Spine/UpperArm.R/Forearm.R/Hand.R.
struct FigureFixture : ::testing::Test {
    // Declared ahead of the system and the driver, which are both built from it; members are
    // initialised in this order.
    Runtime runtime;
    AnimationSystem& system = runtime.AddSystem<AnimationSystem>(runtime);
    HeadlessDriver driver{runtime};
    AnimationLibrary library = test_anim::LoadPlayer();
    GameObject* player = nullptr;
    GameObject* spine = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;

    // Creates the joints before SetController, so the names in the clips can be found under the
    // player. The pointers in the fixture are overwritten by each call and refer to objects the
    // scene owns.
    Animator* Build(Runtime& rt, const AnimatorControllerPtr& controller) {
        Scene& scene = rt.GetScene();
        player = &scene.CreateGameObject("Player");
        GameObject& hips = scene.CreateGameObject("Hips", player);
        spine = &scene.CreateGameObject("Spine", &hips);
        arm = &scene.CreateGameObject("UpperArm.R", spine);
        GameObject& forearm = scene.CreateGameObject("Forearm.R", arm);
        hand = &scene.CreateGameObject("Hand.R", &forearm);
        // A rest offset other than zero shows whether a clip has written the hand's position or
        // left it alone.
        hand->GetTransform().SetLocalPosition({0, -0.3f, 0});
        auto* animator = player->AddComponent<Animator>();
        animator->SetController(controller);
        return animator;
    }
    static float AngleX(const GameObject& o) {
        const glm::quat q = o.GetTransform().LocalRotation();
        // The angle has no sign of its own, so the X axis of the rotation supplies it.
        return glm::degrees(glm::angle(q)) * (glm::axis(q).x < 0 ? -1.0f : 1.0f);
    }
};

// Sets a trigger in Update and records, in LateUpdate, what the animator did in between.
struct ShotProbe : Component {
    Animator* animator = nullptr;
    bool shoot = false;
    bool transitionSeenInLateUpdate = false;
    void Update() override {
        if (shoot)
            animator->SetTrigger(Animator::StringToHash("Shoot"));
    }
    void LateUpdate() override {
        if (shoot)
            transitionSeenInLateUpdate = animator->IsInTransition();
        // Cleared after the check, so a request lasts for one frame and the trigger isn't set
        // again in the next.
        shoot = false;
    }
};

TEST_F(FigureFixture, JointsFollowTheClipAndOthersAreLeftAlone) {
    Animator* animator = Build(runtime, library.FindController("Player"));
    // The joints of all the clips are bound, not just those of the current state. The figure's
    // other objects, such as the forearm, aren't counted.
    EXPECT_EQ(animator->BoundJointCount(), 3u); // UpperArm.R, Hand.R, Spine
    spine->GetTransform().SetLocalRotation(Transform::FromEulerDegrees({0, 15, 0}));
    animator->Rebind(); // the spine's new rest pose: only "Exhaust" keys it
    GameObject* forearm = player->FindChild("Hips/Spine/UpperArm.R/Forearm.R");
    ASSERT_NE(forearm, nullptr);
    forearm->GetTransform().SetLocalRotation(Transform::FromEulerDegrees({0, 0, 33})); // no clip keys it
    player->GetTransform().SetLocalPosition({2, 0, 5}); // the game moves the root
    driver.RunFrames(12); // 0.2 s into the idle dribble: the arm ramps 0 -> 20 degrees over 0.4 s
    EXPECT_NEAR(AngleX(*arm), 10.0f, 0.1f);
    EXPECT_EQ(player->GetTransform().LocalPosition(), glm::vec3(2, 0, 5));
    EXPECT_NEAR(hand->GetTransform().LocalPosition().y, -0.3f, 1e-6f) << "idle keys no position";

    animator->SetTrigger("Shoot");
    driver.RunFrames(36); // the first frame starts the 0.1 s crossfade; the shot's clock runs from then on
    // 36 frames leave the shot's clock at 35/60 s, long after the fade. The hand's key runs from 0
    // to 1 over 1 s, so its y equals the clock, about 0.583.
    EXPECT_EQ(animator->CurrentClipName(), "Shoot");
    EXPECT_NEAR(AngleX(*arm), 90.0f, 0.01f);
    EXPECT_NEAR(hand->GetTransform().LocalPosition().y, 35.0f / 60.0f, 1e-3f)
        << "the shot keys the hand's position";
    EXPECT_NEAR(glm::degrees(glm::angle(spine->GetTransform().LocalRotation())), 15.0f, 1e-3f)
        << "a joint keyed only by other states shows its rest pose";
    EXPECT_NEAR(glm::degrees(glm::angle(forearm->GetTransform().LocalRotation())), 33.0f, 1e-3f);
}

TEST_F(FigureFixture, TriggersSetInUpdateAreSeenByLateUpdateOfTheSameFrame) {
    Animator* animator = Build(runtime, library.FindController("Player"));
    auto* probe = player->AddComponent<ShotProbe>();
    probe->animator = animator;
    // Runs one frame with shoot off, so that the animator and the probe are under way before the
    // frame that is measured.
    driver.Step();
    probe->shoot = true;
    driver.Step();
    EXPECT_TRUE(probe->transitionSeenInLateUpdate);
}

TEST_F(FigureFixture, ClipEventsReachListenersEvenWhenOneDestroysTheFigure) {
    Animator* animator = Build(runtime, library.FindController("Player"));
    int bounces = 0;
    Connection c = animator->AnimationEventFired.Connect([&](const AnimationEvent& e) {
        if (e.name == "PlayBounce")
            ++bounces;
    });
    driver.RunFrames(120); // 2 s of a 0.8 s loop with a contact at 0.3: 0.3, 1.1, 1.9
    EXPECT_EQ(bounces, 3);
    // Connected after the counter, so the next contact, at 2.7 s, is counted before the figure
    // goes. That makes four, and no later contact can follow.
    Connection killer = animator->AnimationEventFired.Connect(
        [&](const AnimationEvent&) { runtime.GetScene().DestroyImmediate(*player); });
    // From the contact on, player and animator point to destroyed objects; the test must not use
    // them after this call.
    driver.RunFrames(60);
    EXPECT_EQ(bounces, 4);
    // The destroyed animator must also have left the system, or the system would go on updating
    // it.
    EXPECT_EQ(system.Count(), 0u);
}

TEST_F(FigureFixture, ABrokenControllerShowsTheBindPose) {
    LogCapture capture;
    AnimationLibrary broken;
    // The load fails, so the lookup below logs once and hands out the bind-pose controller.
    broken.LoadFromJson("{oops", "player.json");
    Animator* animator = Build(runtime, broken.FindController("Player"));
    arm->GetTransform().SetLocalRotation(Transform::FromEulerDegrees({5, 0, 0}));
    driver.RunFrames(30);
    // The fallback state has no clip, so nothing overwrites the 5 degrees set above.
    EXPECT_NEAR(AngleX(*arm), 5.0f, 1e-3f);
    animator->SetTrigger("Shoot"); // the game's calls are harmless
    EXPECT_EQ(animator->CurrentClipName(), "");
    EXPECT_EQ(capture.Count("player.json"), 1u);
    EXPECT_EQ(capture.Count("no controller"), 1u);
}

TEST_F(FigureFixture, MissingJointsWarnOnce) {
    LogCapture capture;
    Runtime rt;
    rt.AddSystem<AnimationSystem>(rt);
    Scene& scene = rt.GetScene();
    GameObject& lonely = scene.CreateGameObject("Cheerleader");
    lonely.AddComponent<Animator>()->SetController(library.FindController("Player"));
    // SetController has already looked for the joints and warned; this second search finds the
    // same three missing. They share one line, in the order in which the clips first name them.
    lonely.GetComponent<Animator>()->Rebind();
    EXPECT_EQ(capture.Lines().size(), 1u) << "a rebind that finds the same joints missing stays quiet";
    EXPECT_EQ(capture.Count("\"UpperArm.R\", \"Hand.R\", \"Spine\""), 1u);
}

TEST(Animator, WithoutAnAnimationSystemItUpdatesItselfAfterOneWarning) {
    LogCapture capture;
    Runtime runtime;
    AnimationLibrary library = test_anim::LoadPlayer();
    GameObject& root = runtime.GetScene().CreateGameObject("Player");
    GameObject& arm = runtime.GetScene().CreateGameObject("UpperArm.R", &root);
    root.AddComponent<Animator>()->SetController(library.FindController("Player"));
    HeadlessDriver(runtime).RunFrames(12);
    EXPECT_EQ(capture.Count("no AnimationSystem"), 1u);
    // After 12 frames the arm is near 10 degrees; the limit of 5 shows that it moved without
    // depending on the exact frame.
    EXPECT_GT(glm::angle(arm.GetTransform().LocalRotation()), glm::radians(5.0f));
}

TEST(Animator, UnscaledModeRunsUnderATimeScaleOfZero) {
    Runtime runtime;
    runtime.AddSystem<AnimationSystem>(runtime);
    AnimationLibrary library = test_anim::LoadPlayer();
    GameObject& root = runtime.GetScene().CreateGameObject("Player");
    runtime.GetScene().CreateGameObject("UpperArm.R", &root);
    auto* scaled = root.AddComponent<Animator>();
    scaled->SetController(library.FindController("Player"));
    // This object has no joints to move, but its clock runs all the same, and the clock is what
    // the test reads.
    GameObject& other = runtime.GetScene().CreateGameObject("Menu");
    auto* unscaled = other.AddComponent<Animator>();
    unscaled->SetController(library.FindController("Player"));
    unscaled->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    runtime.GetTime().SetTimeScale(0.0f);
    HeadlessDriver(runtime).RunFrames(24);
    EXPECT_EQ(scaled->NormalizedTime(), 0.0f);
    // 24 frames are 0.4 s of the 0.8 s loop, hence 0.5. The tolerance is a little more than one
    // frame, which is about 0.02 here.
    EXPECT_NEAR(unscaled->NormalizedTime(), 0.5f, 0.03f);
}

} // namespace
