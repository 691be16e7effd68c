/*
 * Runs the accuracy boost: it enlarges the meter's bands, brings in cheerleaders and starts a
 * timer whose end puts everything back. GetBoost may be called again during a boost, which
 * restarts the timer and calls the cheerleaders again but leaves the bands alone. The meter is
 * looked up through the registered user player at each use, as that player can be absent.
 */
#include "game/boosters/CheerleaderBooster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/boosters/BoosterShared.h"
#include "game/core/StateMachine.h"
#include "game/core/LevelManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/economy/UpgradeLines.h"
#include "game/players/CheerleaderController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootMeterData.h"
#include "game/shooting/ShootMeterFeedbacks.h"
#include "game/shooting/UserPlayer.h"

namespace game {
namespace {

constexpr size_t CHEERLEADERS = 3;

ShootMeterData* Meter() {
    UserPlayer* user = BoostedUser();
    return user && user->ShootBarCanvasController ? user->ShootBarCanvasController->GetBarData() : nullptr;
}

void SetBoostLook(bool on) {
    UserPlayer* user = BoostedUser();
    if (!user || !user->ShootBarCanvasController) return;
    if (ShootMeterFeedbacks* feedbacks = user->ShootBarCanvasController->GetShootMeterFeedbacks())
        feedbacks->SetActiveAccBoostFeedback(on);
}

} // namespace

void CheerleaderBooster::GetBoost() {
    CountBoost();
    SetBoosterMarker(AccuracyUpgrader::Instance, true);
    // The current lifetime is its own fallback. It is read before the cheerleaders are called and
    // the timer starts, since both use it.
    m_lifeTime = RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::ACC_LIFE_TIME, m_lifeTime,
                                                                   GetRemoteKeyInfo(RemoteKey::ACC_LIFE_TIME).versioned);
    CallCheerleaders();
    SetBoostLook(true);
    // A boost taken again while it runs only restarts the timer: the band grows once.
    if (!_boosting) {
        if (ShootMeterData* meter = Meter()) {
            meter->SetOrangeHeight(meter->OrangeHeight() * m_orangeMultiplier);
            // Saved before it is overwritten. Saving again on a repeated boost would store the
            // boosted 1.0 and lose the real height.
            _greenHeight = meter->GreenHeight();
            meter->SetGreenHeight(1.0f);
        }
    }
    SetBoostingBool(true);
    engine::Log::Info("accuracy boost for " + std::to_string(m_lifeTime) + " s");
    StartBoosterTimer(*this, _lifetimeTween, m_lifeTime, [] { return static_cast<UpgraderBase*>(AccuracyUpgrader::Instance); },
                      [this] { EndBoost(); });
}

void CheerleaderBooster::CallCheerleaders() {
    StateMachine* machine = StateMachine::Instance();
    LevelManager* level = LevelManager::Instance;
    if (!machine || !machine->Basket || !level) return;
    const std::vector<glm::vec3> places = machine->Basket->CheerleaderPos();
    engine::Scene& scene = GetGameObject().GetScene();
    // The shortest of the three limits wins: four templates with two places bring two
    // cheerleaders.
    for (size_t i = 0; i < CHEERLEADERS && i < m_cheerleaders.size() && i < places.size(); ++i) {
        engine::GameObject* object = scene.Instantiate(m_cheerleaders[i], &level->GetGameObject());
        auto* cheerleader = object ? object->GetComponent<CheerleaderController>() : nullptr;
        if (!cheerleader) {
            engine::Log::Error("accuracy boost: template \"" + m_cheerleaders[i] + "\" is not a cheerleader");
            // One bad template is logged and skipped; the remaining cheerleaders still come.
            continue;
        }
        cheerleader->InitCheerleader(m_lifeTime, places[i]);
    }
}

void CheerleaderBooster::EndBoost() {
    if (ShootMeterData* meter = Meter()) {
        // Undoes the multiplication from GetBoost: with a multiplier of 2, an orange height of 0.2
        // became 0.4 and returns to 0.2. The test keeps a zero multiplier out of the division.
        if (m_orangeMultiplier > 0.0f) meter->SetOrangeHeight(meter->OrangeHeight() / m_orangeMultiplier);
        meter->SetGreenHeight(_greenHeight);
    }
    SetBoostingBool(false);
    // Comes after the heights are put back, so whatever the layout sets is what stays.
    ResetMeterLayout(BoostedUser());
    SetBoosterMarker(AccuracyUpgrader::Instance, false);
    SetBoostLook(false);
}

void CheerleaderBooster::OnDisable() { _lifetimeTween.Kill(); }

} // namespace game
