// Figures, their animation controller from data/animations.json, sweat, redness and the
// cheerleaders, through the real headless runtime (animation and tween systems running).
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/JsonAsset.h"
#include "engine/tween/TweenSystem.h"
#include "game/players/FigureBuilder.h"
#include "game/content/GameData.h"
#include "game/content/LooksContent.h"
#include "game/content/ShootingContent.h"
#include "game/core/EventSystemManager.h"
#include "game/players/CheerleaderController.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerRednessController.h"
#include "game/players/PlayerStats.h"
#include "game/players/PlayerSweatingController.h"
#include "game/players/PlayerUniformController.h"
#include "game/players/PlayerVisuals.h"
#include "game/shooting/Player.h"
#include "tests/game/core/GameFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using game::CharacterFigure;

// A player as the game assembles one, minus shooting: statistics, exhaustion, the figure and
// its looks.
class LookPlayer : public game::Player {
public:
    // Looks the figure up on each call instead of storing it, and gives null while no figure hangs
    // below the player.
    engine::MeshRenderer* GetCharacterMesh() override {
        auto* figure = GetGameObject().GetComponentInChildren<CharacterFigure>(true);
        return figure ? figure->body : nullptr;
    }
};

class LooksTest : public ::testing::Test {
protected:
    // Runs once per suite, not per test, so the tests of a suite share the loaded animations. The
    // data folder is found from the path of the running test binary.
    static void SetUpTestSuite() {
        game::LoadFigureAnimations(game::FindDataFolder(std::filesystem::read_symlink("/proc/self/exe")));
    }

    // Both systems are in place before a test makes its objects. The result of Of is not needed;
    // the call is there to have the tween system in the runtime.
    void SetUp() override {
        h.runtime->AddSystem<engine::AnimationSystem>(*h.runtime);
        engine::TweenSystem::Of(*h.runtime);
    }

    // Fills the fixture's pointers, which are null until then and belong to the scene's objects,
    // not to the fixture. The components still need a first frame to start, so tests call Step
    // before relying on values such as the exhaustion maximum, which comes from the stamina set
    // here.
    engine::GameObject& MakePlayer(float maxExhaustion = 10.0f) {
        engine::Scene::BuildScope scope(h.scene);
        auto& root = h.scene.CreateGameObject("Player");
        stats = root.AddComponent<game::PlayerStats>();
        stats->Stamina = maxExhaustion;
        exhaust = root.AddComponent<game::PlayerExhaustController>();
        auto& figureRoot = game::BuildFigure(h.scene, root, game::FigureDef{.number = 7});
        figure = figureRoot.GetComponent<CharacterFigure>();
        visuals = game::AddPlayerVisuals(root, *figure);
        root.AddComponent<LookPlayer>();
        return root;
    }

    // Runs frames until the animator plays the clip (false after maxFrames).
    bool RunUntilClip(engine::Animator& animator, const std::string& clip, int maxFrames = 120) {
        // Waiting for the end of the blend as well means the clip has fully taken over when this
        // returns true. The default of 120 frames is two seconds at the 60 frames per second that
        // Frames assumes.
        return h.driver.RunUntil([&] { return animator.CurrentClipName() == clip && !animator.IsInTransition(); },
                                    maxFrames);
    }

    // Adding 0.5 before the cut rounds to the nearest frame, so a product that falls just short of
    // a whole number loses none: 0.8 s gives 48.5, cut to 48 frames.
    void Frames(float seconds) { h.driver.RunFrames(static_cast<long long>(seconds * 60.0f + 0.5f)); }

    gametest::GameHeadless h;
    game::PlayerStats* stats = nullptr;
    game::PlayerExhaustController* exhaust = nullptr;
    CharacterFigure* figure = nullptr;
    game::PlayerVisuals visuals;
};

TEST_F(LooksTest, FigureHasEveryJointAnAnimatorAndAHumanSize) {
    MakePlayer();
    engine::GameObject& root = figure->GetGameObject();
    for (const std::string& joint : game::FigureJointNames()) {
        SCOPED_TRACE(joint);
        const auto* found = root.GetComponentInChildren<CharacterFigure>(); // keeps root alive in the trace
        ASSERT_NE(found, nullptr);
        bool present = false;
        // Depth-first search through the whole figure for an object with the joint's name; it
        // stops at the first match.
        std::vector<engine::GameObject*> stack{&root};
        while (!stack.empty() && !present) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            present = o->Name() == joint;
            for (const auto& c : o->Children()) stack.push_back(c.get());
        }
        EXPECT_TRUE(present);
    }
    ASSERT_NE(figure->animator, nullptr);
    EXPECT_EQ(figure->animator->Controller()->Name(), "Player");
    EXPECT_GE(figure->animator->BoundJointCount(), game::FigureJointNames().size());

    // Feet on the floor and the crown near 1.95 m, in the bind pose.
    figure->animator->SetEnabled(false);
    // The limits start far outside any real size, so the first renderer's box replaces both, and
    // the loop ends with the extent of all boxes together.
    float low = 1e9f, high = -1e9f;
    for (auto* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds b = r->WorldBounds();
        low = std::min(low, b.min.y);
        high = std::max(high, b.max.y);
    }
    EXPECT_NEAR(low, 0.0f, 0.03f);
    EXPECT_NEAR(high, 1.95f, 0.05f);

    // The body carries the jersey and, in slot 1, the skin every bare part shares.
    ASSERT_NE(figure->body, nullptr);
    // Compares pointers: slot 1 must hold the very same material object, not merely one of the
    // same colour.
    EXPECT_EQ(figure->body->GetSharedMaterial(1), figure->skin);
    EXPECT_GT(figure->skinRenderers.size(), 10u);
    ASSERT_NE(figure->ball, nullptr);
    EXPECT_TRUE(figure->ball->ActiveInHierarchy());
    EXPECT_FALSE(figure->moneyBall->ActiveInHierarchy());
}

TEST_F(LooksTest, TriggersChangeTheClip) {
    MakePlayer();
    engine::Animator& animator = *figure->animator;
    // One frame lets the controller enter its first state before the clip is read.
    h.driver.Step();
    EXPECT_EQ(animator.CurrentClipName(), "Basket");

    // The cases run in order on one animator, each starting from the clip the one before it ended
    // in. That is why "Idle" stands between some of them, and reordering the rows would test other
    // transitions.
    const struct {
        const char* trigger;
        const char* clip;
    } cases[] = {{"Shoot", "Shoot"}, {"Idle", "Basket"}, {"Exhaust", "Exhaust"},
                 {"ShowMuscle", "ShowMuscle"}, {"Idle", "Basket"}, {"Celebrate", "Celebrate"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        animator.SetTrigger(c.trigger);
        EXPECT_TRUE(RunUntilClip(animator, c.clip));
    }
    // A gesture plays from idle on its index and returns to the dribble.
    animator.SetTrigger("Idle");
    ASSERT_TRUE(RunUntilClip(animator, "Basket"));
    // The index is 0 for a single frame and then -1 again, so the wave has to play on and come
    // back to the dribble without the value being held.
    animator.SetInteger("GestureIndex", 0);
    h.driver.Step();
    animator.SetInteger("GestureIndex", -1);
    EXPECT_TRUE(RunUntilClip(animator, "GestureWave"));
    // 300 frames, five seconds, because the wave must first play to its end.
    EXPECT_TRUE(RunUntilClip(animator, "Basket", 300));
}

TEST_F(LooksTest, ShotEndsInIdleOrTiredPoseAndTheBallLeavesAtRelease) {
    MakePlayer();
    auto& animation = *visuals.animation;
    engine::Animator& animator = *figure->animator;
    h.driver.Step();

    // The argument picks the pose after the shot: true returns to the dribble, false ends in the
    // tired clip.
    animation.ShootAnim(true);
    EXPECT_FLOAT_EQ(animation.GetShootDelay(), 0.24f); // from the dribble
    // 12 frames, or 0.2 s, stay short of the 0.24 s delay; the six frames further down bring the
    // total to 0.3 s, past it. The two ball checks therefore enclose the release.
    Frames(0.2f);
    EXPECT_EQ(animator.CurrentClipName(), "Shoot");
    EXPECT_TRUE(figure->ball->ActiveInHierarchy()); // still in the hands
    Frames(0.1f);
    EXPECT_FALSE(figure->ball->ActiveInHierarchy()); // thrown
    ASSERT_TRUE(RunUntilClip(animator, "Basket", 90));
    EXPECT_TRUE(figure->ball->ActiveInHierarchy()); // a new ball for the dribble

    // A sweating player's shot ends in the tired pose; a shot from there waits longer.
    animation.ShootAnim(false);
    // The shot gets 48 frames to play, then up to 30 more to settle in the tired clip, 1.3 s at
    // most.
    Frames(0.8f);
    EXPECT_TRUE(RunUntilClip(animator, "Exhaust", 30));
    animation.ShootAnim(true);
    EXPECT_FLOAT_EQ(animation.GetShootDelay(), 0.31f);
    EXPECT_TRUE(RunUntilClip(animator, "Shoot", 30));
}

TEST_F(LooksTest, ReturnTweenDiesWithTheComponent) {
    MakePlayer();
    h.driver.Step();
    // Left alone, this shot would end in the tired clip, as the test above shows. Disabling the
    // component straight after it must cancel that pending return.
    visuals.animation->ShootAnim(false);
    visuals.animation->SetEnabled(false);
    Frames(1.2f);
    EXPECT_NE(figure->animator->CurrentClipName(), "Exhaust");
}

TEST_F(LooksTest, SweatFollowsTheExhaustionThresholds) {
    MakePlayer(10.0f);
    h.driver.Step(); // Start: the exhaustion maximum is taken from the stamina
    auto& e = stats->GetPlayerExhaustStats();
    // Thresholds are shares of the maximum. With a stamina of 10, sweat begins above 5 and redness
    // at 6.
    e.m_sweatParticleStartTime = 0.5f;
    e.m_beingRedStartTime = 0.6f;
    auto* sweat = visuals.sweating;
    int started = 0, ended = 0;
    auto a = sweat->SweatingStarted.Connect([&] { ++started; });
    auto b = sweat->SweatingEnd.Connect([&] { ++ended; });

    // Drive the real exhaustion controller through its per-shot tween to each value.
    auto workTo = [&](float value) {
        // The tween lasts 0.05 s, three frames, and the six frames run here let it finish, so the
        // checks see the final value.
        exhaust->SetExhaustionInstant(value, 0.05f);
        Frames(0.1f);
    };
    // Exactly at the threshold nothing starts yet; the value has to be above it, as 5.01 is.
    workTo(5.0f);
    EXPECT_FALSE(sweat->IsStartSweating());
    workTo(5.01f);
    EXPECT_TRUE(sweat->IsStartSweating());
    EXPECT_TRUE(sweat->m_exhaustParticle->IsPlaying());
    EXPECT_EQ(started, 1);
    workTo(7.5f);
    // The rate grows linearly from the threshold to the maximum: (7.5 - 5) / (10 - 5) = 0.5, which
    // is 30 of 60 drops per second.
    EXPECT_NEAR(sweat->m_exhaustParticle->RateOverTime(), 30.0f, 0.01f);
    workTo(9.999f);
    // (9.999 - 5) / 5 is 0.9998, a rate of about 59.99, hence the wider tolerance.
    EXPECT_NEAR(sweat->m_exhaustParticle->RateOverTime(), 60.0f, 0.05f);
    EXPECT_GT(sweat->m_exhaustParticle->ParticleCount(), 0u);

    // Rest back to the threshold stops it.
    e.CurrentExhaustionTime = 5.0f;
    // With a rest speed of 0 the next call leaves the value at exactly 5 and only evaluates the
    // threshold, which shows that being level with it is enough to stop.
    e.RestSpeed = 0.0f;
    exhaust->DecreaseExhaustion();
    EXPECT_FALSE(sweat->IsStartSweating());
    EXPECT_FALSE(sweat->m_exhaustParticle->IsPlaying());
    EXPECT_EQ(ended, 1);
    // Still one start after three values above the threshold: the signal marks the change, not
    // every update.
    EXPECT_EQ(started, 1);
}

TEST_F(LooksTest, SkinTurnsRedWithExhaustionOnEveryBarePart) {
    MakePlayer(10.0f);
    // A second figure shares nothing with the first.
    engine::GameObject* other;
    {
        engine::Scene::BuildScope scope(h.scene);
        other = &game::BuildFigure(h.scene, h.scene.CreateGameObject("Other"), game::FigureDef{});
    }
    h.driver.Step();
    auto& e = stats->GetPlayerExhaustStats();
    e.m_sweatParticleStartTime = 0.5f;
    e.m_beingRedStartTime = 0.6f;
    auto* red = visuals.redness;
    // Taken before any exhaustion, as the reference for the blend and for the restored tone.
    const glm::vec4 skin = figure->skin->GetColor("_BaseColor");
    EXPECT_EQ(red->StartSkinTone(), skin);

    exhaust->SetExhaustionInstant(5.99f, 0.05f);
    Frames(0.1f);
    EXPECT_FALSE(red->IsStartBeingRed());
    e.CurrentExhaustionTime = 6.0f; // exactly at the threshold
    // A tire speed of 0 keeps the value at exactly 6 through the call. Redness starts there,
    // whereas sweat needs more than its threshold.
    e.m_tireSpeed = 0.0f;
    exhaust->IncreaseExhaustion();
    EXPECT_TRUE(red->IsStartBeingRed());

    exhaust->SetExhaustionInstant(8.0f, 0.05f);
    Frames(0.1f);
    // Redness runs from 6 to 10, so 8 gives (8 - 6) / (10 - 6) = 0.5, halfway to pure red. The
    // target takes the skin's own alpha, so that only the colour moves.
    const glm::vec4 half = glm::mix(skin, glm::vec4(1, 0, 0, skin.a), 0.5f);
    for (auto* r : figure->skinRenderers) {
        // The body has the jersey in slot 0 and its skin in slot 1; the other bare parts have the
        // skin in slot 0.
        const size_t slot = r == figure->body ? 1 : 0;
        const glm::vec4 c = r->GetSharedMaterial(slot)->GetColor("_BaseColor");
        EXPECT_NEAR(c.r, half.r, 1e-3f);
        EXPECT_NEAR(c.g, half.g, 1e-3f);
        EXPECT_NEAR(c.b, half.b, 1e-3f);
    }
    EXPECT_EQ(figure->skin->GetColor("_BaseColor"), skin); // the shared original is untouched
    const auto* otherFigure = other->GetComponent<CharacterFigure>();
    // The second figure must still show its own untinted skin while the first one is half red.
    EXPECT_EQ(otherFigure->body->GetSharedMaterial(1)->GetColor("_BaseColor"), otherFigure->skin->GetColor("_BaseColor"));

    // A full reset restores the tone (the flag clears on the next rest below the threshold).
    exhaust->ResetExhaust();
    EXPECT_EQ(figure->body->GetSharedMaterial(1)->GetColor("_BaseColor"), skin);
    EXPECT_TRUE(red->IsStartBeingRed());
    exhaust->DecreaseExhaustion();
    EXPECT_FALSE(red->IsStartBeingRed());
    EXPECT_FALSE(visuals.sweating->IsStartSweating());
}

TEST_F(LooksTest, PlainUniformIsTheFirstBody) {
    MakePlayer();
    h.driver.Step();
    EXPECT_EQ(visuals.uniform->CurrentMeshRenderer(), figure->body);
    EXPECT_TRUE(figure->body->GetGameObject().ActiveInHierarchy());
    // LookPlayer sits on the player object, one level above the figure, and is found through its
    // base type. The cast holds because MakePlayer adds no other kind of player.
    EXPECT_EQ(static_cast<LookPlayer*>(figure->GetGameObject().Parent()->GetComponent<game::Player>())->GetCharacterMesh(),
              figure->body);
}

class CheerleaderTest : public LooksTest {
protected:
    // Registers the templates, places one and runs a frame so that its components have started.
    // The reference is good only as long as the cheerleader lives, and it removes itself when its
    // time is up.
    game::CheerleaderController& MakeCheerleader(const char* templateName = "Cheerleader") {
        // Only the folder is filled in; the rest of the data keeps its defaults.
        game::GameData data;
        data.folder = game::FindDataFolder(std::filesystem::read_symlink("/proc/self/exe"));
        game::RegisterLooksTemplates(*h.runtime, data);
        engine::GameObject* object;
        {
            engine::Scene::BuildScope scope(h.scene);
            object = h.scene.Instantiate(templateName);
        }
        h.driver.Step();
        return *object->GetComponent<game::CheerleaderController>();
    }
};

TEST_F(CheerleaderTest, BoosterCheerleaderFacesTheUserDancesAndLeaves) {
    // The game's own user player, which registers itself while enabled.
    game::GameData data;
    data.folder = game::FindDataFolder(std::filesystem::read_symlink("/proc/self/exe"));
    game::RegisterShootingTemplates(*h.runtime, data);
    engine::GameObject* user;
    {
        // The user player is created before the cheerleader, who needs someone to turn to.
        engine::Scene::BuildScope scope(h.scene);
        user = h.scene.Instantiate(game::USER_PLAYER_TEMPLATE);
    }
    ASSERT_NE(user, nullptr);
    user->GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
    auto& cheerleader = MakeCheerleader("Cheerleader2");
    // A weak handle does not keep the object alive, so it can tell when the object is gone. The
    // reference above must not be used after that.
    std::weak_ptr<engine::GameObject> handle = cheerleader.GetGameObject().Handle();

    cheerleader.InitCheerleader(2.0f, {3.0f, 0.0f, 5.0f});
    const auto& t = cheerleader.GetGameObject().GetTransform();
    EXPECT_EQ(t.Position(), glm::vec3(3.0f, 0.0f, 5.0f));
    // From the cheerleader at (3, 0, 5) to the user at (0, 0, 1) is (-3, 0, -4), of length 5, so
    // the direction is (-0.6, 0, -0.8). A dot product of 1 with the forward vector means she faces
    // it exactly.
    const glm::vec3 toUser = glm::normalize(glm::vec3(-3.0f, 0.0f, -4.0f));
    EXPECT_NEAR(glm::dot(t.Forward(), toUser), 1.0f, 1e-4f);
    EXPECT_TRUE(RunUntilClip(*cheerleader.m_animator, "Dance"));

    // A second start replaces the lifetime.
    cheerleader.InitCheerleader(3.0f, {3.0f, 0.0f, 5.0f});
    // 2.5 s is past the first lifetime of 2 s but within the second of 3 s, so being alive here
    // proves the replacement. One second more makes 3.5 s, and she must be gone.
    Frames(2.5f);
    EXPECT_FALSE(handle.expired());
    Frames(1.0f);
    EXPECT_TRUE(handle.expired());
}

TEST(LooksData, MalformedAnimationFileThrows) {
    gametest::TempFolder folder;
    // The first text breaks off and is no valid JSON; the second is valid but has a word where the
    // length must be a number.
    for (const char* text : {"{ \"clips\": [ ", "{\"clips\": [{\"name\": \"X\", \"length\": \"long\"}], \"controllers\": []}"}) {
        SCOPED_TRACE(text);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before it is loaded.
        std::ofstream(folder.Path() / "animations.json") << text;
        // The library is shared by the whole process. It is copied before the failing load and put
        // back afterwards, so that other tests do not depend on what a failed load leaves behind.
        engine::AnimationLibrary saved = game::FigureAnimations();
        EXPECT_THROW(game::LoadFigureAnimations(folder.Path()), engine::DataError);
        game::FigureAnimations() = saved;
    }
    EXPECT_THROW(game::LoadFigureAnimations(folder.Path() / "missing"), engine::DataError);
}

} // namespace
