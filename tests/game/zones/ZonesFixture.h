#pragma once
// One run of the game's zone side: a headless runtime with the game manager, the state
// machine, the camera rig and manager, a user player with its meter, the shooting-zone
// manager on the shipped data/zones.json and the progress bar, over a preference store kept
// in a folder that outlives the run (so a second run on it is the next start of the game).
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiSystem.h"
#include "game/content/ZonesContent.h"
#include "game/core/CameraController.h"
#include "game/core/CameraManager.h"
#include "game/core/EventSystemManager.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/flow/VersusState.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/shooting/ProgressBarUiController.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/UserPlayer.h"
#include "tests/game/core/GameFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <string>

namespace zonestest {

inline const game::ZonesAsset& ShippedZones() {
    static const game::ZonesAsset asset = engine::LoadJsonAsset<game::ZonesAsset>(
        std::filesystem::path(DRIBBLON_SOURCE_DIR) / "data" / "zones.json", "data/zones.json");
    return asset;
}

struct RunOptions {
    // Remote values by base key ("coach_schedule"); stored as this version's keys.
    std::map<std::string, std::string> remote;
    // Editor counts of the zones before the remote schedule is applied (empty: the data's).
    std::vector<int> dataCounts;
    bool withUi = false; // the UI system, for raycasts
};

class ZonesRun {
public:
    explicit ZonesRun(const std::filesystem::path& folder, RunOptions options = {}) {
        for (const auto& [key, value] : options.remote) _remote.SetValue(key + "_v1.0", value);
        game::RemoteConfigUtility::Install(_remote, "1.0", game::RemotePlatform::Android);
        preferences = std::make_unique<engine::Preferences>(folder);
        runtime = std::make_unique<engine::Runtime>();
        driver = std::make_unique<engine::HeadlessDriver>(*runtime);
        runtime->SetService<engine::Preferences>(preferences.get());
        game::EventSystemManager::Init();
        if (options.withUi) runtime->AddSystem<engine::UiSystem>(*runtime);

        engine::Scene& scene = runtime->GetScene();
        {
            engine::Scene::BuildScope scope(scene);
            // Disabled: their Start would enter the training intro, which is not under test.
            gameManager = scene.CreateGameObject("GameManager").AddComponent<game::GameManager>();
            gameManager->SetEnabled(false);
            machine = scene.CreateGameObject("StateMachine").AddComponent<game::StateMachine>();
            machine->SetEnabled(false);
            cameras = scene.CreateGameObject("CameraManager").AddComponent<game::CameraManager>();

            engine::GameObject& rig = scene.CreateGameObject("MainCamera");
            engine::GameObject& holderObject = scene.CreateGameObject("CameraHolder", &rig);
            engine::GameObject& cameraObject = scene.CreateGameObject("Camera", &holderObject);
            cameraObject.AddComponent<engine::Camera>();
            cameraObject.SetTag("MainCamera");
            controller = cameraObject.AddComponent<game::CameraController>();
            holder = &holderObject.GetTransform();
            camera = &cameraObject.GetTransform();
            camera->SetLocalPosition({0.0f, 3.7f, -3.0f});

            engine::GameObject& userObject = scene.CreateGameObject("User");
            engine::GameObject& meterObject = scene.CreateGameObject("Meter", &userObject);
            meterObject.AddComponent<game::ShootBarCanvasController>();
            user = userObject.AddComponent<game::UserPlayer>();
            meter = &meterObject.GetTransform();

            // Woken when the scope closes, after its zones are filled in.
            manager = scene.CreateGameObject("ShootZoneManager").AddComponent<game::ShootZoneManager>();
            manager->m_shootZones = ShippedZones().shootZones;
            for (size_t i = 0; i < options.dataCounts.size() && i < manager->m_shootZones.size(); ++i)
                manager->m_shootZones[i].m_shootCountToPassZone = options.dataCounts[i];
            bar = &game::BuildZoneProgressBar(scene, ShippedZones().progressBar);
        }
        driver->Step();
    }

    ~ZonesRun() {
        runtime.reset();
        game::EventSystemManager::Init();
        static engine::RemoteConfig empty;
        game::RemoteConfigUtility::Install(empty, "1.0", game::RemotePlatform::Android);
    }

    // What the basket does after a training basket.
    void Basket() {
        game::ShootZone::IncreaseShootCount();
        manager->UpdateZone();
        bar->UpdateProgress();
    }
    void Baskets(int n) {
        for (int i = 0; i < n; ++i) Basket();
    }
    void Settle(float seconds = 1.5f) { driver->RunFrames(static_cast<long long>(seconds * 60.0f)); }

    int Pref(const char* key) const { return preferences->GetInt(key, 0); }
    int ZoneIndex() const { return Pref(game::ShootZoneManager::ZONE_INDEX_PREF); }
    int LoopIndex() const { return Pref(game::ShootZoneManager::ZONE_LOOP_INDEX_PREF); }
    int Count() const { return Pref(game::ShootZone::SHOOT_COUNT_PREF); }
    int Level() const { return Pref("level"); }
    std::vector<int> Targets() const {
        std::vector<int> out;
        for (const auto& zone : manager->m_shootZones) out.push_back(zone.m_shootCountToPassZone);
        return out;
    }

    std::unique_ptr<engine::Preferences> preferences;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::HeadlessDriver> driver;
    game::GameManager* gameManager = nullptr;
    game::StateMachine* machine = nullptr;
    game::CameraManager* cameras = nullptr;
    game::CameraController* controller = nullptr;
    game::ShootZoneManager* manager = nullptr;
    game::ProgressBarUiController* bar = nullptr;
    game::UserPlayer* user = nullptr;
    engine::Transform* holder = nullptr;
    engine::Transform* camera = nullptr;
    engine::Transform* meter = nullptr;

private:
    engine::RemoteConfig _remote;
};

inline bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}

// Angle in degrees between two rotations.
inline float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

inline bool CameraAt(const engine::Transform& camera, const game::CameraSection& section) {
    const auto& target = section.cameraDataHolder;
    return Near(camera.LocalPosition(), target.position) &&
           AngleBetween(camera.Rotation(), engine::Transform::FromEulerDegrees(target.euler)) < 0.05f;
}

// The sub-zone of `zone` whose player spot the transform stands on, or -1.
inline int SpotOf(const game::ShootZone& zone, const engine::Transform& player) {
    for (size_t i = 0; i < zone.m_subZones.size(); ++i)
        if (Near(player.Position(), zone.m_subZones[i].m_playerDataHolder.position)) return static_cast<int>(i);
    return -1;
}

} // namespace zonestest
