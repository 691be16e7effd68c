/*
 * Gives chosen devices a debug console with commands for money, ads, levels and match results.
 * Awake compares the device's advertising id with a remote list and allows or blocks the console;
 * Start then registers the commands, but only if the console is enabled. Each command looks up the
 * managers it needs when it runs and does nothing, or logs a warning, when the game is not in a
 * fitting state. OnDestroy takes the commands out again.
 */
#include "game/flow/ZentoLunarConsole.h"

#include "engine/log/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/RemoteConfig.h"
#include "engine/storage/Preferences.h"
#include "game/ads/AdManager.h"
#include "game/core/GameManager.h"
#include "game/core/StateMachine.h"
#include "game/economy/CurrencyCanvasController.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/flow/GameFlowStates.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/ProgressBarUiController.h"
#include "game/shooting/ShootZone.h"
#include "game/shooting/ShootZoneManager.h"
#include "game/shooting/UserPlayer.h"
#include "game/ui/TrainingCanvasController.h"

#include <string_view>

namespace game {
namespace {

// Switches the console on or off for this device; true when on.
bool CheckDevice(engine::Runtime& runtime) {
    // The remote list decides on its own: without the remote config service the id cannot be read
    // and the answer is no.
    const std::string list =
        RemoteConfigUtility::GetInstance().GetRemoteWithKey(RemoteKey::LUNAR_CONSOLE_IDFA_ENABLED, "", true);
    const auto* remote = runtime.GetService<engine::RemoteConfig>();
    const bool allowed = remote && IsDeviceInConsoleList(list, remote->GetAdvertisingId());
    // The console is told about a refusal as well, so a device taken off the list is switched off
    // again.
    if (auto* console = runtime.GetService<engine::DebugConsole>()) console->Allow(allowed);
    return allowed;
}

// Searches the scene at each call, so no pointer to a manager is kept between commands.
GameManager* FindGameManager(engine::Runtime& runtime) {
    return runtime.GetScene().FindFirstObjectOfType<GameManager>();
}

} // namespace

bool IsDeviceInConsoleList(const std::string& list, const std::string& advertisingId) {
    // A list that is blank or holds only white space names no device, so it is turned down before
    // the comparison.
    if (list.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    std::string_view rest(list);
    while (true) {
        const size_t end = rest.find(';');
        // Walks the entries between semicolons. For "A;B" and the id "B" it compares "A", drops
        // two characters, then compares "B" and returns true. The comparison is exact, so upper
        // and lower case and spaces count: "A; B" does not contain "B". With no semicolon left,
        // the cut takes the whole remainder, and a mismatch there ends the search.
        if (rest.substr(0, end) == advertisingId) return true;
        if (end == std::string_view::npos) return false;
        rest.remove_prefix(end + 1);
    }
}

void LunarConsoleController::Awake() { LunarEnabled = CheckDevice(GetRuntime()); }

void ZentoLunarConsole::Awake() {
    LunarEnabled = CheckDevice(GetRuntime());
    if (auto* console = GetRuntime().GetService<engine::DebugConsole>()) {
        // The members point at the console's own variables, so a command reads the value as it
        // stands when it runs and not the default given here.
        _variables.MoneyAmount = &console->RegisterVariable("Money amount", 10000);
        _variables.TrainShootCount = &console->RegisterVariable("Train Shoot Count", 100);
    }
}

void ZentoLunarConsole::Start() {
    auto* console = GetRuntime().GetService<engine::DebugConsole>();
    // Enabled depends on the check in Awake, so this step has to come after it.
    if (!console || !console->Enabled()) return;
    const std::pair<const char*, void (ZentoLunarConsole::*)()> actions[] = {
        {"Remove Ads", &ZentoLunarConsole::RemoveAds},
        {"Hide Banner", &ZentoLunarConsole::HideBanner},
        {"Add Cash", &ZentoLunarConsole::AddMoney},
        {"Clear Pref", &ZentoLunarConsole::ClearPref},
        {"Skip Level", &ZentoLunarConsole::SkipLevel},
        {"Previous Level", &ZentoLunarConsole::PreviousLevel},
        {"Restart Level", &ZentoLunarConsole::RestartLevel},
        {"Display Banner", &ZentoLunarConsole::DisplayBanner},
        {"Display Rewarded", &ZentoLunarConsole::DisplayRewarded},
        {"Increase Train Shoot Count", &ZentoLunarConsole::IncreaseTrainShootCount},
        {"Win Match", &ZentoLunarConsole::WinMatch},
        {"Lose Match", &ZentoLunarConsole::LoseMatch},
        {"Repeat Match", &ZentoLunarConsole::RepeatMatch},
        {"Activate Remote Match", &ZentoLunarConsole::ActivateRemoteMatch},
    };
    // The returned ids are kept because OnDestroy unregisters by id. The table is local, but each
    // handler copies its method pointer and does not depend on it.
    for (const auto& [name, operation] : actions)
        _actions.push_back(console->RegisterAction(name, [self = WeakSelf(), this, operation] {
            // The weak reference guards against a command that the console fires after this object
            // is gone; only while it is alive may the raw pointer be used.
            if (!self.expired()) (this->*operation)();
        }));
}

void ZentoLunarConsole::OnDestroy() {
    if (auto* console = GetRuntime().GetService<engine::DebugConsole>())
        for (unsigned long long id : _actions) console->UnregisterAction(id);
    _actions.clear();
}

// Only raises the flag; no command here lowers it again.
void ZentoLunarConsole::RemoveAds() { AdManager::NoAdsActive = true; }

void ZentoLunarConsole::HideBanner() { AdManager::HideBanner(); }

void ZentoLunarConsole::DisplayBanner() { AdManager::DisplayBanner(); }

void ZentoLunarConsole::DisplayRewarded() { AdManager::DisplayRewarded(RewardType::ExtraLife); }

void ZentoLunarConsole::DisplayInter() { AdManager::DisplayInterstitial(); }

void ZentoLunarConsole::AddMoney() {
    CurrencyManager* currency = CurrencyManager::Instance();
    // The amount comes from the console variable, so without a console at Awake there is nothing
    // to add.
    if (!currency || !_variables.MoneyAmount) return;
    currency->UpdateMoneyAmount(_variables.MoneyAmount->value, SourceType::test, false);
    // The display is refreshed as a separate step after the balance has changed.
    if (CurrencyCanvasController* canvas = CurrencyCanvasController::Instance()) canvas->UpdateMoneyUI();
}

void ZentoLunarConsole::ClearPref() {
    // Deletes all stored preferences, not a chosen few, and asks for no confirmation.
    if (auto* prefs = GetRuntime().GetService<engine::Preferences>()) prefs->DeleteAll();
}

void ZentoLunarConsole::SkipLevel() {
    if (GameManager* manager = FindGameManager(GetRuntime())) manager->SkipLevel();
}

void ZentoLunarConsole::PreviousLevel() {
    if (GameManager* manager = FindGameManager(GetRuntime())) manager->PreviousLevel();
}

void ZentoLunarConsole::RestartLevel() {
    if (GameManager* manager = FindGameManager(GetRuntime())) manager->RestartLevel();
}

void ZentoLunarConsole::IncreaseTrainShootCount() {
    StateMachine* machine = StateMachine::Instance();
    if (!machine || !machine->IsUserInTrain()) {
        engine::Log::Warning("You are not in the train");
        return;
    }
    // Without the variable the count is 0 and the loop does not run; a negative value has the same
    // effect.
    const int count = _variables.TrainShootCount ? _variables.TrainShootCount->value : 0;
    for (int i = 0; i < count; ++i) {
        // Shots are added one at a time, with the zone and the progress bar updated after each. A
        // value of 100 thus passes through 100 updates, and a zone change on the way is not jumped
        // over as it might be with one large step.
        ShootZone::IncreaseShootCount();
        if (ShootZoneManager* zones = ShootZoneManager::Instance()) zones->UpdateZone();
        if (ProgressBarUiController* progress = ProgressBarUiController::Instance()) progress->UpdateProgress();
    }
}

// The loser's match points are reset, the winner gets 3 points 500 times (1500), and the
// match ends. The opponent's side joins with the opponent player.
void ZentoLunarConsole::ForceMatchResult(bool userWins) {
    StateMachine* machine = StateMachine::Instance();
    // Both match checks must hold, so the command cannot end a match that is in one of its other
    // states.
    if (!machine || !machine->IsUserInMatch() || !machine->IsCurrentMatchState()) {
        engine::Log::Warning("You are not in the match");
        return;
    }
    if (machine->UserPlayer && machine->UserPlayer->PlayerStats) {
        PlayerStats& user = *machine->UserPlayer->PlayerStats;
        if (userWins)
            for (int i = 0; i < 500; ++i) user.MatchPoint += 3;
        else
            user.ResetMatchPts();
    }
    // The points are changed before this switch because the finish state works out the result from
    // them.
    machine->SetState(machine->MatchFinishState.get());
}

void ZentoLunarConsole::RepeatMatch() {
    StateMachine* machine = StateMachine::Instance();
    // Asks less than ForceMatchResult: it is enough that the user is in a match, whichever state
    // the match is in.
    if (machine && machine->IsUserInMatch())
        machine->SetMatchIntroState();
    else
        engine::Log::Warning("You are not in the match");
}

void ZentoLunarConsole::ActivateRemoteMatch() {
    // Only turns on the remote button of the training screen; the match itself still has to be
    // started from there.
    if (TrainingCanvasController* training = TrainingCanvasController::Instance()) training->SetRemoteButton(true);
}

void ZentoLunarConsole::CreatePrivateRemoteMatch() {
    if (StateMachine* machine = StateMachine::Instance()) machine->SetRemoteVersusState();
}

} // namespace game
