/*
 * Builds a court in memory, throws single balls at the basket and collects what came of each, for
 * tests to compare. Constructing a BallRig creates the scene, connects counters to the basket's
 * static success and fail events and runs two frames. A test then calls Throw, steps the frames
 * with FlyOut or a loop of its own until the ball's IsActive turns false, and reads the counters,
 * the probe or a FlightLog. Throw empties the probe's list but leaves the counters running, so
 * these add up over the throws of one rig.
 */
#pragma once
// A headless court with the real basket, floor and ball templates from data/, a user
// thrower with its own pool, and probes on the ring volume. Shots are thrown the way the
// shoot controller throws them: ball from the pool, InitBall, Throw.
#include "../core/GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenSystem.h"
#include "game/content/BasketContent.h"
#include "game/content/GameData.h"
#include "game/core/InputManager.h"
#include "game/core/StateMachine.h"
#include "game/flow/GameFlowStates.h"
#include "game/economy/CurrencyManager.h"
#include "game/players/PlayerMoneyController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallPhysicController.h"
#include "game/shooting/BallThrowController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/HitPoint.h"
#include "game/shooting/ShootTargetAreaController.h"
#include "game/shooting/UserPlayer.h"

#include <glm/glm.hpp>
#include <vector>

namespace balltest {

// Counts the balls entering the trigger volume it sits beside.
class TriggerProbe : public engine::Component {
public:
    // One entry per crossing, so a ball that leaves the volume and comes back is listed twice.
    void OnTriggerEnter(engine::Collider& other) override { entered.push_back(&other.GetGameObject()); }
    std::vector<engine::GameObject*> entered;
};

// Records every scripted step of a ball: position, t, and the body's kind.
struct FlightLog {
    struct Step {
        float t;
        glm::vec3 position;
        bool kinematic;
    };
    // Throw empties this before it connects, so a log used for several throws holds just the
    // latest one.
    std::vector<Step> steps;
};

// From HAND to this point a throw covers 9.925 along z and 0.25 sideways.
constexpr glm::vec3 BASKET_POSITION{0.0f, 3.05f, 10.525f};
constexpr glm::vec3 HAND{0.25f, 2.3f, 0.6f};

struct BallRig {
    gametest::GameHeadless headless;
    // Bound through headless, and members are initialised in the order they are declared, so
    // headless has to stay above it.
    engine::Runtime& runtime = *headless.runtime;
    game::StateMachine* machine = nullptr;
    game::Basket* basket = nullptr;
    game::UserPlayer* user = nullptr;
    TriggerProbe* volumeProbe = nullptr;
    // perfects is a subset of successes: one plain score and one perfect give successes 2 and
    // perfects 1.
    int successes = 0, perfects = 0, fails = 0;
    // Both handlers capture this, so a connected rig has to stay at the address where it was
    // built.
    engine::Connection successConnection, failConnection;

    BallRig() {
        engine::TweenSystem::Of(runtime);
        runtime.AddSystem<engine::PhysicsWorld>(runtime);
        engine::Scene& scene = runtime.GetScene();
        game::GameData data;
        data.folder = std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data";
        data.screens = game::LoadScreens(data.folder);
        {
            engine::Scene::BuildScope scope(scene);
            machine = scene.CreateGameObject("StateMachine").AddComponent<game::StateMachine>();
            scene.CreateGameObject("InputManager").AddComponent<game::InputManager>();
            // Registration comes first because Instantiate below, and Find for the ball, look
            // templates up by name.
            game::RegisterBasketTemplates(runtime, data);
            game::BuildBasketScene(runtime, data);
            scene.Instantiate("CourtColliders");
            engine::GameObject* basketObject = scene.Instantiate("Basket");
            basketObject->GetTransform().SetPosition(BASKET_POSITION);
            basket = basketObject->GetComponent<game::Basket>();
            engine::GameObject* volume = basketObject->FindChild("HoopVolume");
            volumeProbe = volume->AddComponent<TriggerProbe>();

            engine::GameObject& player = scene.CreateGameObject("User");
            auto* stats = player.AddComponent<game::PlayerStats>();
            // The tests' expected amounts rest on these two numbers: 10 money for a score, 20 for
            // a perfect, and 3 points for either.
            stats->InComePerShoot = 10;
            stats->PointPerShoot = 3;
            stats->m_ballYCurve = engine::AnimationCurve(
                {{0.0f, 0.0f, 6.0f, 6.0f}, {0.5f, 1.7f, 0.0f, 0.0f}, {1.0f, 0.0f, -7.5f, -7.5f}, {1.5f, -3.0f, -6.0f, -6.0f}});
            player.AddComponent<game::PlayerMoneyController>();
            user = player.AddComponent<game::UserPlayer>();
        }
        const engine::ObjectTemplate* ballTemplate = runtime.GetTemplates().Find("UserBall");
        user->PlayerBallPool = std::make_unique<game::ObjectPool<game::Ball>>(ballTemplate, [] { return nullptr; });
        successConnection = game::Basket::PointSuccess.Connect([this](bool perfect) {
            ++successes;
            perfects += perfect ? 1 : 0;
        });
        failConnection = game::Basket::PointFail.Connect([this] { ++fails; });
        Frames(2); // starts, first physics step: the court is in the world
    }

    void Frames(int n) { headless.driver.RunFrames(n); }

    game::ShootTargetAreaController& Area() const { return *basket->ShootTargetAreaController(); }

    // A throw as the shoot controller makes it.
    game::Ball* Throw(bool fail, bool perfect, const glm::vec3& target, const glm::vec3& start = HAND,
                      float duration = 1.6f, FlightLog* log = nullptr) {
        game::Ball* ball = user->PlayerBallPool->GetObject();
        // An empty pool is reported as null before the probe or an earlier log is touched.
        if (!ball) return nullptr;
        volumeProbe->entered.clear();
        ball->GetTransform().SetPosition(start);
        ball->GetBallPhysicController()->ResetRotation();
        ball->InitBall(fail, perfect, user, duration);
        if (log) {
            log->steps.clear();
            auto* body = ball->GetGameObject().GetComponent<engine::Rigidbody>();
            // Connected after InitBall and before Throw, so the log covers the flight from its
            // start. The handler keeps raw pointers, so the log has to outlive the connection,
            // which FlyOut drops.
            logConnection = ball->ThrowUpdate.Connect([log, ball, body](float t) {
                log->steps.push_back({t, ball->GetTransform().Position(), body->IsKinematic()});
            });
        }
        ball->GetBallThrowController()->Throw(start, target);
        return ball;
    }

    // Runs until the throw has ended, then `settle` more seconds; false if it never ended.
    bool FlyOut(game::Ball* ball, float settle = 0.0f) {
        // The limit is 480 frames, 8 seconds at 60 frames a second; a ball still active by then
        // makes the result false.
        const bool ended = headless.driver.RunUntil([ball] { return !ball->IsActive; }, 60 * 8);
        // Dropped before the settling frames, so nothing that happens after the throw reaches the
        // log.
        logConnection.Disconnect();
        // Seconds become whole frames and a fraction is cut off: 0.5 gives 30 frames.
        Frames(static_cast<int>(settle * 60.0f));
        return ended;
    }

    // Counts entries since the last Throw, because that call empties the list. The ball is matched
    // by its object's address, so other balls in the volume are left out.
    int VolumeEntriesOf(const game::Ball* ball) const {
        int n = 0;
        for (engine::GameObject* o : volumeProbe->entered) n += o == &ball->GetGameObject() ? 1 : 0;
        return n;
    }

    engine::Connection logConnection;
};

} // namespace balltest
