#pragma once
// A headless user player built from the real template (meter, stamina bar, figure), with the
// real physics, tweens, UI and input, and a scripted finger. Optionally the real basket and
// balls, so a shot can be followed until its ball is in the air.
#include "../core/GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/content/BasketContent.h"
#include "game/content/GameData.h"
#include "game/content/ShootingContent.h"
#include "game/core/InputManager.h"
#include "game/core/StateMachine.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/Ball.h"
#include "game/shooting/Basket.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootBarInteractor.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootController.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/ShootMeterData.h"
#include "game/shooting/UserAccuracyController.h"
#include "game/shooting/UserPlayer.h"

#include <filesystem>
#include <optional>

namespace shoottest {

inline constexpr float DT = 1.0f / 60.0f; // the headless driver's frame time

inline std::filesystem::path SourceData() { return std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data"; }

struct ShootRig {
    gametest::GameHeadless headless;
    engine::Runtime& runtime = *headless.runtime;
    engine::PhysicsWorld* physics = nullptr;
    engine::UiSystem* ui = nullptr;
    game::StateMachine* machine = nullptr;
    game::UserPlayer* user = nullptr;
    game::Basket* basket = nullptr;
    glm::vec2 finger{270.0f, 300.0f}; // on the court, below every button
    std::optional<bool> nextPointer;  // applied at the start of the next frame

    explicit ShootRig(bool withBasket = false) {
        engine::TweenSystem::Of(runtime);
        physics = &runtime.AddSystem<engine::PhysicsWorld>(runtime);
        ui = &runtime.AddSystem<engine::UiSystem>(runtime);
        engine::Scene& scene = runtime.GetScene();
        game::GameData data;
        data.folder = SourceData();
        if (withBasket) data.screens = game::LoadScreens(data.folder);
        {
            engine::Scene::BuildScope scope(scene);
            machine = scene.CreateGameObject("StateMachine").AddComponent<game::StateMachine>();
            scene.CreateGameObject("InputManager").AddComponent<game::InputManager>();
            game::RegisterShootingTemplates(runtime, data);
            game::BuildShootingScene(runtime, data);
            if (withBasket) {
                game::RegisterBasketTemplates(runtime, data);
                game::BuildBasketScene(runtime, data);
                engine::GameObject* basketObject = scene.Instantiate("Basket");
                basketObject->GetTransform().SetPosition({0.0f, 3.05f, 10.3f});
                basket = basketObject->GetComponent<game::Basket>();
            }
            engine::GameObject* player = scene.Instantiate(game::USER_PLAYER_TEMPLATE);
            player->GetTransform().SetPosition({0.0f, 0.0f, 7.6f});
            user = player->GetComponent<game::UserPlayer>();
        }
        if (withBasket)
            user->PlayerBallPool = std::make_unique<game::ObjectPool<game::Ball>>(
                runtime.GetTemplates().Find("UserBall"), [] { return nullptr; });
        runtime.SetFrameStartHook([this](engine::Runtime& r) {
            if (!nextPointer) return;
            if (*nextPointer)
                r.GetInput().OnPointerDown(finger);
            else
                r.GetInput().OnPointerUp(finger);
            nextPointer.reset();
        });
        Frames(2); // Start runs, the first physics step puts the meter in the world
        user->ShootInputController->EnableShotInput(*machine);
    }

    void Frames(int n) { headless.driver.RunFrames(n); }
    void Press() {
        nextPointer = true;
        Frames(1);
    }
    void Release() {
        nextPointer = false;
        Frames(1);
    }

    game::ShootMeterData& Meter() const { return *user->ShootBarCanvasController->GetBarData(); }
    game::ShootBarInteractor& Marker() const { return *user->ShootBarCanvasController->GetBarInteractor(); }
    game::PlayerExhaustStats& Exhaust() const { return user->PlayerStats->GetPlayerExhaustStats(); }
    game::ShootController& Shooter() const { return *user->ShootController; }
    float Fill() const { return Meter().WhiteFillAmount(); }

    // A tireless player (the energy drink): the marker runs at full speed on every shot.
    void NeverTire() {
        Exhaust().m_tireSpeed = 0.0f;
        Exhaust().SetExhaustAmountPerShoot(0.0f);
    }

    // Accuracy and the zone layout as training applies them: band centred on the bar.
    void SetAccuracy(int accuracy) {
        user->PlayerStats->ShootAccuracy = accuracy;
        user->GetGameObject().GetComponent<game::UserAccuracyController>()->UpdateSuccessList();
        user->ShootBarSetter->SetShootBarOrangeHeightBasedOnAccuracy();
        user->ShootBarSetter->SetOrangePosYBasedOnZone();
        user->ShootBarSetter->SetGreenHeightBasedOnZone();
    }

    // Holds until the marker reaches `fill`, then lets go; returns the decided outcome.
    game::HitType ShootAt(float fill) {
        Press();
        for (int guard = 0; Fill() < fill && guard < 600; ++guard) Frames(1);
        Release();
        return Shooter().LastOutcome();
    }
};

} // namespace shoottest
