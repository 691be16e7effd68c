/*
 * Drives the zone challenge from basket events. Entering resets the counters and, after a short
 * delay, Begin places the markers, subscribes to the baskets and loads the first zone. Each shot
 * switches input off until its result arrives; a success pays, raises the success count and loads
 * the next zone, while a miss only raises the zone's miss count. The success count is both the
 * index of the current zone and, plus one, the money multiplier, so the order of these steps
 * matters. Once the challenge is over, later basket results are ignored and input stays off.
 */
#include "game/flow/KorvanChallengeState.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/TextElement.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/ChallengeCanvases.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/players/PlayerAnimationController.h"
#include "game/players/PlayerExhaustController.h"
#include "game/players/PlayerMoneyController.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/Basket.h"
#include "game/shooting/ProgressBarUiController.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootInputController.h"
#include "game/shooting/ShootMeterData.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/UserPlayer.h"

#include <algorithm>

namespace game {

const ShootSubZone* KorvanZone::SubZone() const {
    const ShootZoneManager* zones = ShootZoneManager::Instance();
    // Both indices come from the zone's data and are checked against the schedule before use;
    // callers must handle the null.
    if (!zones || m_zoneIndex < 0 || m_zoneIndex >= static_cast<int>(zones->m_shootZones.size())) return nullptr;
    const auto& subZones = zones->m_shootZones[static_cast<size_t>(m_zoneIndex)].m_subZones;
    if (m_subZoneIndex < 0 || m_subZoneIndex >= static_cast<int>(subZones.size())) return nullptr;
    return &subZones[static_cast<size_t>(m_subZoneIndex)];
}

void KorvanChallengeState::OnStateEnter(StateMachine& machine) {
    // Kept because the basket events pass no machine, and the helpers below need one to reach the
    // user.
    _machine = &machine;
    if (GameManager::Instance) GameManager::Instance->InitializeLevel(m_challengeLevel);
    _successCount = 0;
    _zoneFailShootCount = 0;
    _challengeMoney = 0;
    _over = false;
    _active = true;
    ++_played;
    if (auto* canvas = KorvanChallengeCanvas::Instance()) {
        canvas->ResetBallIcons();
        canvas->Show();
    }
    StateMachine* machinePtr = &machine;
    engine::TweenSystem::Of(machine.GetRuntime()).DelayedCall(START_DELAY, [this, machinePtr] {
        // The state may be left during the delay, in which case the challenge must not begin.
        if (_active && machinePtr->CurrentState() == this) Begin(*machinePtr);
    }, true);
}

// A marker on every zone's spot, labelled "X" and the zone's number in its colour; they go
// with the level.
void KorvanChallengeState::SetZones() {
    engine::GameObject* level = LevelManager::Instance ? &LevelManager::Instance->GetGameObject() : nullptr;
    if (!level || m_zoneTrainingPrefab.empty()) return;
    for (size_t i = 0; i < m_korvanZones.size(); ++i) {
        const ShootSubZone* spot = m_korvanZones[i].SubZone();
        // A zone without a valid spot gets no marker, but the others keep their numbers, because
        // the label comes from the index and not from a count of markers.
        engine::GameObject* marker = spot ? level->GetScene().Instantiate(m_zoneTrainingPrefab, level) : nullptr;
        if (!marker) continue;
        marker->GetTransform().SetPosition(spot->m_playerDataHolder.position);
        for (engine::TextElement* label : marker->GetComponentsInChildren<engine::TextElement>(true)) {
            label->SetText("X" + std::to_string(i + 1));
            label->SetColor(m_korvanZones[i].ZoneColor());
        }
    }
}

void KorvanChallengeState::Begin(StateMachine& machine) {
    SetZones();
    UserPlayer* user = machine.UserPlayer;
    if (user && user->ShootInputController)
        _shotStarted = user->ShootInputController->ShootStarted.Connect([this] { DisableShooting(); });
    // In the order the challenge needs: pay, shoot again, count the zone, move on.
    _onSuccess = Basket::PointSuccess.Connect([this](bool perfect) {
        // A ball already thrown can still report after the challenge has ended; it must neither
        // pay nor count.
        if (_over) return;
        TestForNow(perfect);
        // Input comes back before the count goes up, so when this basket passes the last zone,
        // ShowOver has the final word and switches it off again.
        EnableShooting();
        IncreaseSuccessCount(perfect);
        // Skipped after the last zone, since there is no next one to load.
        if (!_over) SetZone(perfect);
    });
    _onFail = Basket::PointFail.Connect([this] {
        if (_over) return;
        // Same order as for a success: the third miss ends the challenge inside SetFailLogic,
        // which must be able to switch input off last.
        EnableShooting();
        SetFailLogic();
    });
    SetZone(false);
    if (auto* boosters = BoosterButtonCanvasController::Instance()) boosters->Hide();
    if (LevelManager::Instance && LevelManager::Instance->Court) LevelManager::Instance->Court->SetCourtMaterial(m_challengeMat);
    if (auto* upgrades = UpgradeCanvasController::Instance()) upgrades->Hide();
    if (auto* progress = ProgressBarUiController::Instance()) progress->Hide();
    // Held anywhere, over the challenge's panels too; the press is already the first shot.
    _holdToPlay.Start(machine, false, [] {
        if (auto* canvas = KorvanChallengeCanvas::Instance()) canvas->Show();
    });
    // The training intro after the challenge builds a new player with its own pool again.
    if (user && !m_moneyBall.empty()) user->BuildBallPool(m_moneyBall, "KorvanChallengeState");
    if (user && user->PlayerAnimationController) user->PlayerAnimationController->SetActiveMoneyBall(true);
}

const KorvanZone* KorvanChallengeState::GetCurrentZone() const {
    if (m_korvanZones.empty()) return nullptr;
    // After the last zone is passed the count equals the number of zones, one past the final
    // index. With 5 zones a count of 5 is held at index 4.
    return &m_korvanZones[static_cast<size_t>(std::clamp(_successCount, 0, static_cast<int>(m_korvanZones.size()) - 1))];
}

void KorvanChallengeState::SetZone(bool) {
    // Misses are counted per zone, so each new zone starts with all of its allowed misses.
    _zoneFailShootCount = 0;
    const KorvanZone* zone = GetCurrentZone();
    if (!zone || !_machine) return;
    // The canvas gets a number starting from 1, held at the last zone: with 5 zones, counts 0 and
    // 5 show 1 and 5.
    if (auto* canvas = KorvanChallengeCanvas::Instance()) canvas->SetZone(std::min(_successCount, static_cast<int>(m_korvanZones.size()) - 1) + 1, zone->ZoneColor());
    const ShootSubZone* spot = zone->SubZone();
    if (ShootZoneManager* zones = ShootZoneManager::Instance(); zones && spot) zones->LoadZone(*spot, false);
    // After LoadZone: its zone-changed listeners must not put the schedule's meter back.
    UserPlayer* user = _machine->UserPlayer;
    if (!user) return;
    if (user->PlayerStats) {
        user->PlayerStats->BallMovementDuration = zone->BallMovementDuration();
        // A curve with any length belongs to this zone and wins; an empty one falls back to the
        // arc of the schedule's zone.
        if (zone->m_shootCurve.Length() > 0)
            user->PlayerStats->SetBallYCurve(zone->m_shootCurve);
        else if (ShootZoneManager* zones = ShootZoneManager::Instance(); zones && zone->m_zoneIndex < static_cast<int>(zones->m_shootZones.size()))
            user->PlayerStats->SetBallYCurve(zones->m_shootZones[static_cast<size_t>(zone->m_zoneIndex)].BallYCurve());
    }
    // The meter is changed in place, so the values of one zone stay until the next zone or another
    // writer replaces them.
    if (ShootMeterData* meter = user->ShootBarCanvasController ? user->ShootBarCanvasController->GetBarData() : nullptr) {
        meter->SetOrangeHeight(zone->ShootBar().m_orangeHeight);
        meter->SetGreenHeight(zone->ShootBar().m_greenHeight);
        meter->SetOrangePosY(zone->ShootBar().m_orangePosY);
    }
}

void KorvanChallengeState::TestForNow(bool isPerfect) {
    UserPlayer* user = _machine ? _machine->UserPlayer : nullptr;
    const int income = user && user->PlayerMoneyController ? user->PlayerMoneyController->GetIncome(isPerfect) : 0;
    // Must run before the count goes up. In the third zone the count is still 2, so an income of
    // 10 pays 10 * 3 = 30.
    const int amount = income * (_successCount + 1);
    _challengeMoney += amount;
    if (auto* texts = AnimatedTextCanvasController::Instance(); texts && texts->MoneyText()) {
        if (engine::TextElement* text = texts->MoneyText()->GetTmp()) text->SetText("+" + std::to_string(amount));
        texts->MoneyText()->ShowText();
    }
}

void KorvanChallengeState::IncreaseSuccessCount(bool) {
    ++_successCount;
    // Survives re-entry, unlike the counters that OnStateEnter resets, so it keeps the best result
    // across challenges.
    _bestZone = std::max(_bestZone, _successCount);
    if (_successCount >= static_cast<int>(m_korvanZones.size())) ShowOver();
    // Clears the miss marks for the next zone, matching the miss count that SetZone resets.
    if (auto* canvas = KorvanChallengeCanvas::Instance()) canvas->ResetBallIcons();
}

void KorvanChallengeState::SetFailLogic() {
    ++_zoneFailShootCount;
    // The icon index starts at 0, so the first miss marks icon 0 and the third, which ends the
    // challenge, marks icon 2.
    if (auto* canvas = KorvanChallengeCanvas::Instance()) canvas->MarkBallAsFail(_zoneFailShootCount - 1);
    if (_zoneFailShootCount >= MISSES_ALLOWED) ShowOver();
}

void KorvanChallengeState::ShowOver() {
    if (_over) return;
    // Set before anything else so that EnableShooting refuses from here on and a second call does
    // nothing.
    _over = true;
    DisableShooting();
    if (auto* over = ChallengeOverCanvasController::Instance()) over->Show(_challengeMoney, _successCount);
}

void KorvanChallengeState::DisableShooting() {
    UserPlayer* user = _machine ? _machine->UserPlayer : nullptr;
    if (user && user->ShootInputController) user->ShootInputController->DisableTestInput();
}

void KorvanChallengeState::EnableShooting() {
    UserPlayer* user = _machine ? _machine->UserPlayer : nullptr;
    // The check of _over keeps a late caller from reviving input behind the challenge-over screen.
    if (!_over && user && user->ShootInputController && _machine) user->ShootInputController->EnableShotInput(*_machine);
}

void KorvanChallengeState::OnStateUpdate(StateMachine& machine) {
    UserPlayer* user = machine.UserPlayer;
    // Exhaustion falls only while the pointer is released; holding for a shot pauses the recovery.
    if (user && user->PlayerExhaustController && !machine.GetRuntime().GetInput().PointerHeld())
        user->PlayerExhaustController->DecreaseExhaustion();
}

void KorvanChallengeState::OnStateExit(StateMachine& machine) {
    // Makes a delayed Begin that is still waiting do nothing when it fires.
    _active = false;
    _holdToPlay.Stop();
    UserPlayer* user = machine.UserPlayer;
    if (user && user->PlayerAnimationController) user->PlayerAnimationController->SetActiveMoneyBall(false);
    // Input and the basket events are released together, so shots and results in the next state no
    // longer reach the challenge.
    _shotStarted.Disconnect();
    if (user && user->ShootInputController) user->ShootInputController->DisableShotInput();
    _onSuccess.Disconnect();
    _onFail.Disconnect();
    if (auto* canvas = KorvanChallengeCanvas::Instance()) canvas->Hide();
}

} // namespace game
