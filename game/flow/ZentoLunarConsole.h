#pragma once
// The game's side of the debug console: the device check (the advertising identifiers of
// LUNAR_CONSOLE_IDFA_ENABLED, separated by ";") and the testers' actions and variables.
// The console itself is the runtime's engine::DebugConsole; without one these do nothing.
#include "engine/core/Behaviour.h"
#include "engine/debug/DebugConsole.h"

#include <string>
#include <vector>

namespace game {

// True when the list is not blank and one entry equals the device's identifier exactly.
bool IsDeviceInConsoleList(const std::string& list, const std::string& advertisingId);

class ZentoLunarConsole : public engine::Behaviour {
public:
    static inline bool LunarEnabled = false;

    struct LunarVariables {
        engine::DebugConsole::Variable* MoneyAmount = nullptr;     // "Money amount", 10000
        engine::DebugConsole::Variable* TrainShootCount = nullptr; // "Train Shoot Count", 100
    };

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RemoveAds();
    void HideBanner();
    void DisplayBanner();
    void DisplayRewarded();
    void DisplayInter();
    void AddMoney();
    void ClearPref();
    void SkipLevel();
    void PreviousLevel();
    void RestartLevel();
    void IncreaseTrainShootCount();
    void WinMatch() { ForceMatchResult(true); }
    void LoseMatch() { ForceMatchResult(false); }
    void RepeatMatch();
    void ActivateRemoteMatch();
    void CreatePrivateRemoteMatch();

    const LunarVariables& Variables() const { return _variables; }

private:
    void ForceMatchResult(bool userWins);

    LunarVariables _variables;
    std::vector<unsigned long long> _actions;
};

// A second component with the same device check and no actions.
class LunarConsoleController : public engine::Behaviour {
public:
    static inline bool LunarEnabled = false;
    void Awake() override;
};

} // namespace game
