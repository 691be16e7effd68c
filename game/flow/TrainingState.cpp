/*
 * Keeps training going for as long as the user shoots. Entering shows the screens, subscribes to
 * baskets, misses, upgrades and zone changes, and brings the shot meter up to date; from then on
 * events do most of the work, while updates handle rest and boosters. Baskets raise a stored
 * count, and both baskets and misses may bring up an interstitial, limited by a remote switch and
 * a minimum interval. Leaving drops the subscriptions, so that a later entry does not handle an
 * event twice.
 */
#include "game/flow/TrainingState.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/ads/AdManager.h"
#include "game/boosters/BoostManager.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/ChallengeManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/ProgressBarUiController.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/StaminaBarCanvasController.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TrainingCanvasController.h"

namespace game {
namespace {

// Looks the setter up afresh at each use and gives null while there is no user player, so callers
// must check.
ShootBarSetter* MeterSetter(StateMachine& machine) {
    return machine.UserPlayer ? machine.UserPlayer->ShootBarSetter : nullptr;
}

} // namespace

void TrainingState::ShowUI() {
    if (auto* boosters = BoosterButtonCanvasController::Instance()) boosters->Show();
    if (auto* texts = AnimatedTextCanvasController::Instance()) texts->SetEnabled(true);
    if (auto* upgrades = UpgradeCanvasController::Instance()) upgrades->Show();
    if (auto* progress = ProgressBarUiController::Instance()) progress->Show();
}

void TrainingState::OnStateEnter(StateMachine& machine) {
    ShowUI();
    // The mark is on the same scale as the time since startup, so zero stands for the start of the
    // app and not for this entry.
    _lastInterTime = 0.0f;
    if (auto* boosters = BoosterButtonCanvasController::Instance()) boosters->Show();
    // The flag is set from outside and cleared in OnStateExit, so a challenge pops up for one
    // visit to training only.
    if (ChallengeTime)
        if (auto* challenges = ChallengeManager::Instance())
            if (Challenge* next = challenges->GetNextChallenge()) next->Popup();
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundManager::AudioType::ParkAmbiance);
    if (auto* canvas = TrainingCanvasController::Instance()) canvas->ShowIfNotFirstTime(machine);

    // Only baskets are counted, not misses. The counter is static, so this handler needs no
    // pointer to the state, unlike the two below, which capture it and must be disconnected on
    // exit.
    _shootCount = Basket::PointSuccess.Connect([](bool perfect) { IncreaseTotalTrainShootCount(perfect); });
    _interOnSuccess = Basket::PointSuccess.Connect([this](bool perfect) { DisplayInterstitialOnTraining(perfect); });
    _interOnFail = Basket::PointFail.Connect([this] { DisplayInterstitialOnTraining(); });
    AddEvents(machine);

    // The listeners added above react only to later changes, so the meter's present heights and
    // position are set once by hand.
    if (ShootBarSetter* setter = MeterSetter(machine)) {
        setter->SetShootBarOrangeHeightBasedOnAccuracy();
        setter->SetOrangePosYBasedOnZone();
        setter->SetGreenHeightBasedOnZone();
    }
    if (UserPlayer* user = machine.UserPlayer) {
        if (user->StaminaBarCanvasController) user->StaminaBarCanvasController->ShowBar();
        // The hold that opened training may already have switched the input on, since it is also
        // the first shot; the check avoids enabling it a second time.
        if (user->ShootInputController && !user->ShootInputController->IsInputActivated())
            user->ShootInputController->EnableShotInput(machine);
    }
    auto& remote = RemoteConfigUtility::GetInstance();
    // Both settings are read once per entry, so a value that changes during training takes effect
    // on the next visit.
    _trainingRemote = remote.GetRemoteWithKey(RemoteKey::INTER_INGAME_TRAINING, false,
                                              GetRemoteKeyInfo(RemoteKey::INTER_INGAME_TRAINING).versioned);
    _trainingRemoteTime = remote.GetRemoteWithKey(RemoteKey::INTER_INGAME_TRAINING_DURATION, 120.0f,
                                                  GetRemoteKeyInfo(RemoteKey::INTER_INGAME_TRAINING_DURATION).versioned);
}

void TrainingState::OnStateUpdate(StateMachine& machine) {
    UserPlayer* user = machine.UserPlayer;
    if (!user) return;
    const bool held = machine.GetRuntime().GetInput().PointerHeld();
    const bool shotInput = user->ShootInputController && user->ShootInputController->IsInputActivated();
    // The user tires only while really aiming. A held pointer with the shot input off, as on a
    // press that is no shot, still counts as rest.
    if ((!held || !shotInput) && user->PlayerExhaustController) user->PlayerExhaustController->DecreaseExhaustion();
    if (BoostManager* boosts = BoostManager::Instance()) boosts->ProgressButtonBoosterLogic();
}

// Undoes OnStateEnter: the input goes off, the bars and canvases are hidden and each connection
// made there is dropped. A connection added on entry needs its counterpart here or in
// RemoveEvents.
void TrainingState::OnStateExit(StateMachine& machine) {
    ChallengeTime = false;
    _shootCount.Disconnect();
    if (SoundManager::Instance) SoundManager::Instance->StopSound(SoundManager::AudioType::ParkAmbiance);
    if (auto* progress = ProgressBarUiController::Instance()) progress->Hide();
    if (UserPlayer* user = machine.UserPlayer) {
        if (user->ShootInputController) user->ShootInputController->DisableShotInput();
        if (user->ShootBarCanvasController) user->ShootBarCanvasController->HideBar();
        if (user->StaminaBarCanvasController) user->StaminaBarCanvasController->HideBar();
    }
    if (auto* canvas = TrainingCanvasController::Instance()) canvas->Hide();
    if (auto* upgrades = UpgradeCanvasController::Instance()) upgrades->Hide();
    if (auto* boosters = BoosterButtonCanvasController::Instance()) boosters->Hide();
    RemoveEvents(machine);
    _interOnSuccess.Disconnect();
    _interOnFail.Disconnect();
}

void TrainingState::AddEvents(StateMachine& machine) {
    // Wraps a ShootBarSetter method into a handler. The handler asks for the setter when the event
    // fires, so it reaches the current user player and does nothing when there is none. It holds
    // the machine by reference, which must therefore outlive the connections.
    auto setter = [&machine](void (ShootBarSetter::*call)()) {
        return [&machine, call] {
            if (ShootBarSetter* s = MeterSetter(machine)) (s->*call)();
        };
    };
    // An upgrade touches only the height of the orange part, while a zone change refreshes height,
    // curve, green part, position and duration, each through its own connection.
    _upgradedOrange = GameManager::OnUpgraded.Connect(setter(&ShootBarSetter::SetShootBarOrangeHeightBasedOnAccuracy));
    _zoneOrange = ShootZoneManager::ZoneChanged.Connect(setter(&ShootBarSetter::SetShootBarOrangeHeightBasedOnAccuracy));
    _zoneCurve = ShootZoneManager::ZoneChanged.Connect(setter(&ShootBarSetter::SetCurveOfBallBasedOnZone));
    _zoneGreen = ShootZoneManager::ZoneChanged.Connect(setter(&ShootBarSetter::SetGreenHeightBasedOnZone));
    _zonePosition = ShootZoneManager::ZoneChanged.Connect(setter(&ShootBarSetter::SetOrangePosYBasedOnZone));
    _zoneDuration = ShootZoneManager::ZoneChanged.Connect(setter(&ShootBarSetter::SetDurationOfBallBasedOnZone));
}

void TrainingState::RemoveEvents(StateMachine&) {
    // The list must name each connection that AddEvents makes; one left out would keep firing
    // after training and be doubled on the next entry.
    for (engine::Connection* c : {&_upgradedOrange, &_zoneOrange, &_zoneCurve, &_zoneGreen, &_zonePosition, &_zoneDuration})
        c->Disconnect();
}

void TrainingState::IncreaseTotalTrainShootCount(bool) {
    // The count is read back and stored with one added for each basket, so 41 becomes 42. Without
    // preferences nothing is kept.
    if (auto* prefs = CurrentPreferences()) prefs->SetInt(TOTAL_TRAIN_SHOOT_COUNT, GetTotalTrainShootCount() + 1);
}

int TrainingState::GetTotalTrainShootCount() {
    auto* prefs = CurrentPreferences();
    return prefs ? prefs->GetInt(TOTAL_TRAIN_SHOOT_COUNT, 0) : 0;
}

// Matches the signature of the basket event; a perfect shot makes no difference to the
// interstitial.
void TrainingState::DisplayInterstitialOnTraining(bool) { DisplayInterstitialOnTraining(); }

void TrainingState::DisplayInterstitialOnTraining() {
    if (!_trainingRemote) return;
    engine::Runtime* runtime = engine::Runtime::Current();
    // Real time is used, so slowed or paused game time does not stretch the interval. Without a
    // runtime the time is 0, which cannot exceed a positive interval, and no interstitial comes
    // up.
    const float now = runtime ? static_cast<float>(runtime->GetTime().RealtimeSinceStartup()) : 0.0f;
    // The comparison is strict. With an interval of 120 and the last one at 300, a shot at 420
    // shows nothing and a shot at 421 shows the next and moves the mark to 421.
    if (now - _lastInterTime > _trainingRemoteTime) {
        AdManager::DisplayInterstitial();
        _lastInterTime = now;
    }
}

} // namespace game
