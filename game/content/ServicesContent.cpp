#include "game/content/ServicesContent.h"

#include "engine/core/GameObject.h"
#include "game/flow/App.h"

namespace game {

void BuildServicesScene(engine::Runtime& runtime, const GameData&) {
    engine::Scene& scene = runtime.GetScene();
    scene.CreateGameObject("App").AddComponent<App>();
}

} // namespace game
