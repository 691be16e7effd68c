#pragma once
// The zone challenge's entry: the challenges (always the first is next) and, for each, the
// game-flow state that runs it. The training state offers the next challenge after a boss.
#include "game/core/Singleton.h"
#include "game/core/State.h"

#include <memory>
#include <vector>

namespace game {

struct Challenge {
    State* m_challengeState = nullptr;

    // The offer screen; its rewarded video leads to LoadChallenge.
    void Popup();
    void LoadChallenge();
};

class ChallengeManager : public Singleton<ChallengeManager> {
public:
    float m_shootCountToShowPopup = 0.0f; // not read
    std::vector<Challenge> m_challenges;
    std::vector<std::unique_ptr<State>> m_states; // what m_challenges point at, for the run

    Challenge* GetNextChallenge() { return m_challenges.empty() ? nullptr : &m_challenges.front(); }
};

} // namespace game
