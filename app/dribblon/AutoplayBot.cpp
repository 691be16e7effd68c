/*
 * Turns the game's state into pointer presses and releases, one decision per frame. OnFrameStart
 * tries its steps in a fixed order (end a tap, deal with an ad, buy an upgrade, press lobby or
 * screen buttons, then shoot) and stops at the first one that acts. _phase is shared by all of
 * them: Waiting means the pointer is up, the other phases mean it is down. A step that presses a
 * button therefore runs only in Waiting, or calls Release first. Screens are found through the
 * game's singletons, which may be null.
 */
#include "AutoplayBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/InGameAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/StateMachine.h"
#include "game/boosters/BoostManager.h"
#include "game/economy/BoosterButtonCanvasController.h"
#include "game/economy/FailCanvasController.h"
#include "game/economy/FreeBoostCanvasController.h"
#include "game/economy/HalftimeCanvasController.h"
#include "game/economy/SuccessCanvasController.h"
#include "game/economy/ChallengeCanvases.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/economy/UpgradeLines.h"
#include "game/flow/GameFlowStates.h"
#include "game/flow/KorvanChallengeState.h"
#include "game/players/TeamSelectionUiController.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootBarInteractor.h"
#include "game/shooting/UserPlayer.h"
#include "game/network/RemoteLobbyCanvasController.h"
#include "game/ui/TrainingCanvasController.h"
#include "game/ui/VersusCanvasController.h"

namespace app {
namespace {

// Stamina fractions: rest below the first, shoot again above the second.
constexpr float REST_BELOW = 0.25f;
// The gap to REST_BELOW keeps the bot from flickering between the two modes: at stamina 0.5 it
// goes on shooting if it was shooting and goes on resting if it was resting.
constexpr float RESUME_ABOVE = 0.8f;
// Limits a shot's hold in Shoot and also the hold that OnFrameStart keeps through an intro.
constexpr float GIVE_UP_HOLD_SECONDS = 4.0f;
constexpr float SHOP_EVERY_SECONDS = 3.0f;

// The line worth buying now: open, affordable and the cheapest; none when nothing is.
game::UpgraderBase* CheapestAffordableLine() {
    // The comparison below is strict, so equal prices go to the earlier line in the list. With
    // stamina at 50 and accuracy and income both at 40, accuracy is returned.
    game::UpgraderBase* best = nullptr;
    for (game::UpgraderBase* line : std::initializer_list<game::UpgraderBase*>{
             game::StaminaUpgrader::Instance, game::AccuracyUpgrader::Instance, game::IncomeUpgrader::Instance}) {
        if (!line || line->IsReachMax() || line->IsUnderMatchLimit() || !line->CanPlayerAffordNextPrice()) continue;
        if (!best || line->GetNextPrice() < best->GetNextPrice()) best = line;
    }
    return best;
}

// A screen that has finished fading in and takes touches.
template <typename T>
bool Ready(const T* canvas) {
    // The 0.01 margin accepts a fade that stops just short of its target: with TargetAlpha 1, an
    // alpha of 0.99 counts as ready. A null canvas or a missing group gives false, so callers pass
    // Instance() results unchecked.
    const auto* group = canvas ? canvas->GetCanvasGroup() : nullptr;
    return canvas && canvas->IsShown() && group && group->Interactable() && group->BlocksRaycasts() &&
           group->Alpha() >= canvas->TargetAlpha - 0.01f;
}

// A dynamic_cast of a null pointer yields null, so a machine without a current state gives false.
bool InChallenge(const game::StateMachine& machine) {
    return dynamic_cast<const game::KorvanChallengeState*>(machine.CurrentState()) != nullptr;
}

} // namespace

// The hook keeps a bare pointer to this bot, so the bot has to stay alive and in place for as long
// as the runtime starts frames.
void AutoplayBot::Attach(engine::Runtime& runtime) {
    runtime.SetFrameStartHook([this](engine::Runtime& r) { OnFrameStart(r); });
}

// Called from Press, so aim and reaction time are drawn anew for each hold and stay fixed until it
// ends.
void AutoplayBot::PlanShot() {
    // Most shots aim for the green band; some settle for orange, as people do.
    _aimPerfect = _random.Value() < 0.7f;
    _releaseLagFrames = _random.Range(0, 3);
    _heldSeconds = 0.0f;
}

void AutoplayBot::Press(engine::Runtime& runtime) {
    const auto& screen = runtime.GetScreen();
    // Over the court, clear of the screens' buttons at the edges.
    runtime.GetInput().OnPointerDown({screen.width * 0.5f, screen.height * 0.45f});
    _phase = Phase::Holding;
    PlanShot();
}

// Lifts the pointer where it already is, so the release is not also a move. Each release counts as
// a shot, including one that gives up on an intro or makes way for an ad; button taps end in
// OnFrameStart instead and are not counted.
void AutoplayBot::Release(engine::Runtime& runtime) {
    runtime.GetInput().OnPointerUp(runtime.GetInput().PointerPosition());
    _phase = Phase::Waiting;
    _waitSeconds = _random.Range(0.6f, 1.4f);
    ++_shots;
    ++_shotsSinceBoosterTap;
}

// Presses the midpoint of two opposite corners: (100, 200) and (300, 260) give (200, 230). It
// checks only that the button is active, not that it is interactable, and it overwrites _phase, so
// the caller must not be in the middle of a hold.
bool AutoplayBot::Tap(engine::Runtime& runtime, engine::Button* button) {
    if (!button || !button->GetGameObject().ActiveInHierarchy()) return false;
    const auto corners = engine::RectTransform::Of(button->GetGameObject()).WorldCorners();
    runtime.GetInput().OnPointerDown(glm::vec2((corners[0] + corners[2]) * 0.5f));
    _phase = Phase::Tapping;
    return true;
}

bool AutoplayBot::TapIfUsable(engine::Runtime& runtime, engine::Button* button) {
    return button && button->IsInteractable() && Tap(runtime, button);
}

// Boosts, the half-time offer and the result screens: take what is offered, once per showing.
bool AutoplayBot::PressRewardButtons(engine::Runtime& runtime) {
    if (auto* boosts = game::BoostManager::Instance()) {
        // A boost screen that is ready settles the call, even when its button cannot be pressed
        // yet; the screens below are not looked at in that case.
        for (const game::FreeBoosterPackage* offer : {&boosts->m_cheerleaderBooster, &boosts->m_drinkingBooster})
            if (Ready(offer->m_boosterCanvas)) return TapIfUsable(runtime, offer->m_boosterCanvas->m_rewardedButton);
    }
    // The counter starts at 1, so the first button offered can be taken before any shot. A tap
    // sets it to 0 and the next Release raises it to 1 again.
    if (auto* buttons = game::BoosterButtonCanvasController::Instance(); buttons && _shotsSinceBoosterTap > 0) {
        for (engine::Button* button : {buttons->m_staminaButton, buttons->m_accButton})
            if (buttons->IsButtonShown(button) && TapIfUsable(runtime, button)) {
                _shotsSinceBoosterTap = 0; // one try per show: a video that is not ready leaves it up
                return true;
            }
    }
    // The flag takes the tap's own result. An attempt that pressed nothing leaves it false and is
    // repeated on the next call, and Skip is reached only after Claim has been pressed.
    if (auto* halftime = game::HalftimeCanvasController::Instance(); Ready(halftime)) {
        // The offer once; when the video does not come, play on.
        if (!_halftimeClaimed) return (_halftimeClaimed = TapIfUsable(runtime, halftime->ClaimBoosterButton));
        return TapIfUsable(runtime, halftime->SkipButton);
    }
    // Getting here means the half-time screen is not ready, which arms the claim again for its
    // next showing.
    _halftimeClaimed = false;
    if (auto* win = game::SuccessCanvasController::Instance(); Ready(win)) {
        if (!_multiplierTried) return (_multiplierTried = TapIfUsable(runtime, win->m_rewardedButton));
        return TapIfUsable(runtime, win->m_getButton);
    }
    if (auto* loss = game::FailCanvasController::Instance(); Ready(loss)) {
        if (loss->IsSecondChanceStage() && !_secondChanceTried)
            return (_secondChanceTried = TapIfUsable(runtime, loss->m_secondChanceButton));
        // A loss screen that is in neither usable stage returns false, and the bot looks again on
        // a later frame.
        if (loss->IsLeaderboardStage()) return TapIfUsable(runtime, loss->m_backToTraining);
        return false;
    }
    _multiplierTried = false;
    // Unlike the multiplier flag, this one outlives the closing of the loss screen. A further loss
    // before the next training therefore goes without another second chance.
    if (auto* machine = game::StateMachine::Instance(); machine && machine->IsCurrentTrainingState()) _secondChanceTried = false;
    return false;
}

bool AutoplayBot::AnswerOffers(engine::Runtime& runtime) {
    auto* offer = game::TeamSelectionUiController::Instance();
    const bool open = offer && offer->IsShown();
    // Choices are made on the frame the offer first shows, not on each frame it stays open;
    // otherwise the random draws would change the bot's mind between taps.
    if (open && !_offerOpen) {
        _takeOffer = _random.Value() < 0.5f;
        _takeRight = _random.Value() < 0.5f;
        _offerTaps = 0;
    }
    _offerOpen = open;
    if (open && Ready(offer)) {
        // When taking the offer, _offerTaps goes 0, 1, 2 over two taps, and the third visit falls
        // through to Skip. When passing, the first visit goes straight to Skip.
        engine::Button* card = _takeRight ? offer->RightButton : offer->LeftButton;
        // Two taps cover the legend card's two videos; a card that got none gives up.
        if (_takeOffer && _offerTaps < 2 && card && card->IsInteractable()) {
            ++_offerTaps;
            return Tap(runtime, card);
        }
        if (offer->SkipButton && offer->SkipButton->IsInteractable()) return Tap(runtime, offer->SkipButton);
    }
    if (open) return true; // fading in, a video playing, or skip not there yet: wait
    if (auto* intro = game::ChallengeIntroCanvasController::Instance(); Ready(intro))
        return Tap(runtime, intro->m_rewardedButton);
    if (auto* over = game::ChallengeOverCanvasController::Instance(); Ready(over)) return Tap(runtime, over->m_skipButton);
    return false;
}

// The buttons a player presses to get from training into a match and back.
bool AutoplayBot::PressButtonsOnScreen(engine::Runtime& runtime) {
    // Comes first because an open offer answers true even when nothing was pressed, which holds
    // back the other buttons and the shooting.
    if (AnswerOffers(runtime)) return true;
    auto* machine = game::StateMachine::Instance();
    if (PressRewardButtons(runtime)) return true;
    if (auto* versus = game::VersusCanvasController::Instance(); machine && machine->IsShowingVersus() && Ready(versus))
        return Tap(runtime, versus->m_matchButton);
    if (auto* end = game::RemoteGameEndCanvasController::Instance(); Ready(end)) return Tap(runtime, end->m_trainButton);
    auto* training = game::TrainingCanvasController::Instance();
    if (!machine || !machine->IsCurrentTrainingState() || _trainingSeconds < TRAINING_STRETCH || !training) return false;
    // The match button shows from the first upgrade on; a bot that could not pay for one in
    // the whole stretch puts the screen up the way that purchase would.
    if (!training->IsShown()) training->Show(*machine);
    engine::Button* button = _online == Online::Off      ? training->m_matchButton
                             : _online == Online::Public ? training->m_remoteButton
                                                         : training->m_remotePrivateButton;
    // While the training screen fades in this is false and nothing is remembered, so the same
    // choice is simply tried again on the next waiting frame.
    return Ready(training) && Tap(runtime, button);
}

bool AutoplayBot::PressLobbyButtons(engine::Runtime& runtime, float dt) {
    auto* machine = game::StateMachine::Instance();
    auto* lobby = game::RemoteLobbyCanvasController::Instance();
    // Leaving the lobby state clears both fields, so each visit starts with its full patience and
    // one unused invite.
    if (!machine || machine->CurrentState() != machine->RemoteVersusState.get()) {
        _lobbySeconds = 0.0f;
        _invited = false;
        return false;
    }
    _lobbySeconds += dt;
    if (!Ready(lobby)) return false;
    if (lobby->Failed() || _lobbySeconds > LOBBY_PATIENCE) return Tap(runtime, lobby->m_keepTrainingButton);
    // _invited is set only after a tap that landed, so an invite button that is still inactive is
    // tried again on later frames.
    if (_invited || !Tap(runtime, lobby->m_invite)) return false;
    _invited = true;
    return true;
}

// A full-screen ad: rewarded videos are watched to their end, interstitials closed as soon as
// their close button shows.
bool AutoplayBot::WatchAd(engine::Runtime& runtime) {
    auto* ads = runtime.GetService<engine::InGameAds>();
    if (!ads || ads->Current() == engine::InGameAds::Showing::None) return false;
    // Only a hold can be open here, because OnFrameStart has already ended any tap. It is released
    // first since Tap would replace its phase.
    if (_phase != Phase::Waiting) Release(runtime);
    // The result is ignored on purpose of the flow: without an active close button nothing is
    // pressed, yet returning true still keeps the bot off everything behind the ad.
    Tap(runtime, ads->CloseButton());
    return true;
}

bool AutoplayBot::BuyUpgrade(engine::Runtime& runtime, float dt) {
    if ((_shopSeconds -= dt) > 0) return false;
    // Restarted before the checks, so a look that buys nothing also costs the full wait. At 60
    // frames a second that is about 180 frames spent waiting in training, as the timer does not
    // run during holds.
    _shopSeconds = SHOP_EVERY_SECONDS;
    game::UpgraderBase* line = CheapestAffordableLine();
    if (!Ready(game::UpgradeCanvasController::Instance()) || !line || !line->m_upgradeButton ||
        !line->m_upgradeButton->IsInteractable())
        return false;
    return Tap(runtime, line->m_upgradeButton);
}

void AutoplayBot::Shoot(engine::Runtime& runtime, float dt) {
    auto* machine = game::StateMachine::Instance();
    game::UserPlayer* user = machine ? machine->UserPlayer : nullptr;
    game::ShootBarInteractor* marker =
        user && user->ShootBarCanvasController ? user->ShootBarCanvasController->GetBarInteractor() : nullptr;
    // Without a stamina controller the value is 1, which never triggers a rest.
    const float stamina = user && user->PlayerExhaustController ? user->PlayerExhaustController->GetClampedStamina() : 1.0f;

    switch (_phase) {
    case Phase::Waiting:
        if (stamina < REST_BELOW) _resting = true;
        if (_resting && stamina >= RESUME_ABOVE) _resting = false;
        if (_resting) return;
        _waitSeconds -= dt;
        if (_waitSeconds <= 0) Press(runtime);
        break;
    case Phase::Holding: {
        _heldSeconds += dt;
        // A missing marker can never be in the band, and the line after next then lets go on the
        // first frame of the hold.
        const bool inAimedBand = marker && (_aimPerfect ? marker->IsPerfect() : marker->IsSuccess());
        if (inAimedBand) _phase = Phase::Releasing;
        // Runs after the band check so that giving up wins: Release sets Waiting over a Releasing
        // set just above.
        if (_heldSeconds > GIVE_UP_HOLD_SECONDS || !marker) Release(runtime);
        break;
    }
    case Phase::Releasing:
        // The test reads the count before lowering it. A lag of 2 passes two frames and releases
        // on the third; a lag of 0 releases one frame after the band was seen.
        if (_releaseLagFrames-- <= 0) Release(runtime);
        break;
    case Phase::Tapping:
        break;
    }
}

void AutoplayBot::OnFrameStart(engine::Runtime& runtime) {
    // A frame that reports no elapsed time counts as 1/60 s, so the countdowns still move.
    const float dt = runtime.GetTime().UnscaledDeltaTime() > 0 ? runtime.GetTime().UnscaledDeltaTime() : 1.0f / 60.0f;
    auto* machine = game::StateMachine::Instance();
    if (!machine) return;

    // Ends the press made by Tap on the previous frame, before anything else can return early and
    // leave the pointer down. The new wait delays the next shot only; button taps do not look at
    // _waitSeconds.
    if (_phase == Phase::Tapping) {
        runtime.GetInput().OnPointerUp(runtime.GetInput().PointerPosition());
        _phase = Phase::Waiting;
        _waitSeconds = _random.Range(0.6f, 1.4f);
        return;
    }
    if (WatchAd(runtime)) return;
    if (machine->IsCurrentTrainingState()) _trainingSeconds += dt;
    // Entering a match intro or the online lobby starts the count over, so a bot that leaves a
    // lobby trains a whole stretch before trying again.
    if (machine->CurrentState() == machine->MatchIntroState.get() || machine->CurrentState() == machine->RemoteVersusState.get())
        _trainingSeconds = 0.0f;
    if (_phase == Phase::Waiting && machine->IsCurrentTrainingState() && BuyUpgrade(runtime, dt)) return;
    if (_phase == Phase::Waiting && (PressLobbyButtons(runtime, dt) || PressButtonsOnScreen(runtime))) return;

    if (machine->IsCurrentTrainingState() || machine->IsCurrentMatchState() ||
        machine->CurrentState() == machine->RemoteMatchState.get() || InChallenge(*machine)) {
        Shoot(runtime, dt);
        return;
    }
    if (machine->IsShowingVersus() || machine->CurrentState() == machine->MatchFinishState.get() ||
        machine->CurrentState() == machine->HalfTimeState.get()) {
        if (_phase == Phase::Waiting && PressRewardButtons(runtime)) return;
        // Nothing to shoot at: let go and wait for the screen.
        if (_phase != Phase::Waiting) Release(runtime);
        return;
    }
    // The intros wait for a hold, and that press is also the first shot's: keep holding
    // into the game; let go only if the intro never reacts.
    if (_phase == Phase::Waiting) {
        // Press zeroes _heldSeconds and Shoot goes on adding to the same value. A hold that spent
        // 1.5 s in the intro has 2.5 s left in the game before it is given up.
        _waitSeconds -= dt;
        if (_waitSeconds <= 0) Press(runtime);
    } else if ((_heldSeconds += dt) > GIVE_UP_HOLD_SECONDS) {
        Release(runtime);
    }
}

} // namespace app
