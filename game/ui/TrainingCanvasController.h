#pragma once
// The training screen: league name, one marker per opponent of the current team (lit once
// beaten), and the match and online buttons.
#include "game/ui/CanvasController.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class TextElement;
}

namespace game {

class StateMachine;
struct OnlineMatchPreferencesSO;

// Where the user stands in the league: its name and, per opponent of the current team,
// whether that opponent is beaten.
struct LeagueProgress {
    std::string leagueName = "Rookie V";
    std::vector<bool> defeated;
};

class TrainingCanvasController : public CanvasController<TrainingCanvasController> {
public:
    // Asked each time the screen is set up; the scene wires it to the league.
    std::function<LeagueProgress()> m_leagueProgress;
    engine::Button* m_matchButton = nullptr;
    engine::Button* m_remoteButton = nullptr;
    engine::Button* m_remotePrivateButton = nullptr;
    engine::TextElement* m_leagueName = nullptr;
    std::vector<engine::GameObject*> m_progressList;
    OnlineMatchPreferencesSO* m_onlineMatchPreferencesSO = nullptr;

    void ShowIfNotFirstTime(StateMachine& machine);
    void Show(StateMachine& machine);
    using CanvasController<TrainingCanvasController>::Show;
    void SetProgress();
    void ResetProgress();
    void SetLeagueName();
    void SetRemoteButton(bool enabled);
};

} // namespace game
