/*
 * Connects the challenge offer to the game flow: once the offer's rewarded video succeeds, the
 * state machine enters the challenge's own state.
 */
#include "game/economy/ChallengeManager.h"

#include "game/core/StateMachine.h"
#include "game/economy/ChallengeCanvases.h"

namespace game {

void Challenge::Popup() {
    if (ChallengeIntroCanvasController* offer = ChallengeIntroCanvasController::Instance())
        offer->Show([this] { LoadChallenge(); });
}

void Challenge::LoadChallenge() {
    if (StateMachine* machine = StateMachine::Instance(); machine && m_challengeState) machine->SetState(m_challengeState);
}

} // namespace game
