/*
 * Animates the match button: it starts the shine loop once, and plays a swell after an upgrade or
 * a level start if the user's stats are good enough for the match.
 */
#include "game/shooting/MatchButtonAnimator.h"

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/players/UserStatSetter.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/ShineEffect.h"

namespace game {

void MatchButtonAnimator::Awake() { _buttonAnimator = GetGameObject().GetComponent<ButtonAnimator>(); }

void MatchButtonAnimator::Start() {
    if (_buttonAnimator) _buttonAnimator->ShineLoop();
}

void MatchButtonAnimator::OnEnable() {
    _onUpgraded = GameManager::OnUpgraded.Add([this] { SwellAnim(); });
    _onLevelStart = ZentoGameManager::OnLevelStart.Add([this] { SwellAnim(); });
}

void MatchButtonAnimator::OnDisable() {
    // The handlers capture this object, so they must be removed before it goes away; the stored
    // ids identify them.
    GameManager::OnUpgraded.Remove(_onUpgraded);
    ZentoGameManager::OnLevelStart.Remove(_onLevelStart);
}

void MatchButtonAnimator::SwellAnim() {
    StateMachine* machine = StateMachine::Instance();
    // Either event may fire before the user player is registered, so each link is checked.
    if (!machine || !machine->UserPlayer || !machine->UserPlayer->UserStatSetter || !_buttonAnimator) return;
    if (machine->UserPlayer->UserStatSetter->IsPlayerStrongEnoughToMatch()) _buttonAnimator->SwellAnim();
}

} // namespace game
