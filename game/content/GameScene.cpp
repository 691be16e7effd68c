/*
 * Assembles the run-long scene from the content parts, in an order they depend on. AddSystems
 * comes before Build, because the match part finds no UiSystem to give its logos to otherwise.
 * Build registers the templates first, then creates the managers and the state machine, and then
 * runs each part's scene step. Several parts write straight into the machine's states, and later
 * parts read what earlier ones left there.
 */
#include "game/content/GameScene.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/QualitySettings.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

#include "game/content/BasketContent.h"
#include "game/content/ChallengeContent.h"
#include "game/content/LooksContent.h"
#include "game/content/OnlineContent.h"
#include "game/content/MatchContent.h"
#include "game/content/PrefabData.h"
#include "game/content/RewardsContent.h"
#include "game/content/ScreensContent.h"
#include "game/content/ServicesContent.h"
#include "game/content/ShootingContent.h"
#include "game/content/ZonesContent.h"
#include "game/core/GameManager.h"
#include "game/core/InputManager.h"
#include "game/core/LevelManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/Upgrader.h"
#include "game/flow/GameFlowStates.h"
#include "game/network/ZentoNetworkManager.h"
#include "game/players/OpponentTeamManager.h"

namespace game {

void GameScene::AddSystems(engine::Runtime& runtime) {
    runtime.AddSystem<engine::AnimationSystem>(runtime);
    engine::TweenSystem::Of(runtime);
    runtime.AddSystem<engine::PhysicsWorld>(runtime);
    runtime.AddSystem<engine::AudioMixer>(runtime);
    runtime.AddSystem<engine::UiSystem>(runtime);
    runtime.AddSystem<engine::QualitySettings>();
}

// More than registration: the looks part loads the animations here, and the match part loads the
// league and match assets that BuildMatchScene reads later.
void GameScene::RegisterTemplates(engine::Runtime& runtime, const GameData& data) {
    RegisterPrefabs(runtime, data.prefabs);
    RegisterLooksTemplates(runtime, data);
    RegisterShootingTemplates(runtime, data);
    RegisterBasketTemplates(runtime, data);
    RegisterZonesTemplates(runtime, data);
    RegisterScreensTemplates(runtime, data);
    RegisterMatchTemplates(runtime, data);
    RegisterRewardsTemplates(runtime, data);
    // Each run of the builder makes a new Spawners child under the given root, so spawnersParent
    // points inside the same clone.
    runtime.GetTemplates().Register({"LevelManager", [](engine::GameObject& root) {
                                         auto* manager = root.AddComponent<LevelManager>();
                                         auto& spawners = root.GetScene().CreateGameObject("Spawners", &root);
                                         manager->spawnersParent = &spawners.GetTransform();
                                         spawners.AddComponent<CourtSpawner>();
                                         spawners.AddComponent<PlayerSpawner>();
                                         spawners.AddComponent<ReadableSpawner>();
                                     }});
}

void GameScene::Build(engine::Runtime& runtime, const GameData& data) {
    RegisterTemplates(runtime, data);
    engine::Scene& scene = runtime.GetScene();
    // A named local, so the scope stays open until Build returns and still covers the camera and
    // light made at the end.
    engine::Scene::BuildScope scope(scene);

    auto* gameManager = scene.CreateGameObject("GameManager").AddComponent<GameManager>();
    gameManager->gameMode = data.gameMode;

    auto* machine = scene.CreateGameObject("StateMachine").AddComponent<StateMachine>();
    // Has to be set before the first frame's Start, where the game manager enters this state.
    machine->TrainingIntroState->m_trainLevel = data.levels.trainLevel;

    scene.CreateGameObject("InputManager").AddComponent<InputManager>();
    // Offline until the app names a server (the lobby then logs in).
    scene.CreateGameObject("NetworkManager").AddComponent<ZentoNetworkManager>();
    BuildLooksScene(runtime, data);
    BuildShootingScene(runtime, data);
    BuildBasketScene(runtime, data);
    BuildZonesScene(runtime, data);
    BuildScreensScene(runtime, data);
    BuildMatchScene(runtime, data, *machine);
    BuildRewardsScene(runtime, data);
    // Must follow BuildMatchScene: it copies the match level, versus camera and data holders out
    // of the local match states, which are filled there.
    BuildOnlineScene(runtime, data, *machine);
    BuildChallengeScene(runtime, data, *machine);
    // The upgrade lines' match limit counts the opponents beaten in the league.
    DefeatedOpponents::Count = [] {
        // Looked up on each call, so the count follows the league as it changes. Without a manager
        // it is 0.
        const OpponentTeamManager* league = OpponentTeamManager::Instance();
        return league ? league->GetDefeatedPlayerCount() : 0;
    };
    BuildServicesScene(runtime, data);

    // The camera and the light live for the whole run, like the managers.
    for (const char* persistent : {"MainCamera", "Sun"})
        if (const auto* t = runtime.GetTemplates().Find(persistent)) scene.Instantiate(*t);
}

} // namespace game
