/*
 * Shows two team cards with cash bonuses and hands over the chosen one after its rewarded videos.
 * Show fills both cards, connects the buttons and opens the canvas. A press goes to TakeCard,
 * which plays one video, then either updates the card's progress or, after a short delay, calls
 * TeamSelectionManager::SetTeam and hides the screen. The three buttons are locked and released
 * together, so that one choice is handled at a time.
 */
#include "game/players/TeamSelectionUiController.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextElement.h"
#include "game/economy/RemoteConfigUtility.h"
#include "game/economy/RemoteKey.h"
#include "game/players/OpponentTeams.h"
#include "game/players/TeamSelectionManager.h"
#include "game/ads/AdUtility.h"
#include "game/services/GrovixEvents.h"

#include <string>

namespace game {

// Keeps a pointer to the team, not a copy, so the team must outlive the card's use. The watched
// count restarts at 0, so videos from an earlier offer do not carry over.
void TeamCardComponent::Init(const OpponentTeamData& data, int requiredAd, int cashAmount) {
    _team = &data;
    _cash = cashAmount;
    _requiredAd = requiredAd;
    _watchedAd = 0;
    if (Background) Background->SetColor(BackgroundColour(data));
    if (TeamLogo) {
        // A team without a logo hides the image, so the previous team's logo does not remain; the
        // next team that has one shows it again.
        TeamLogo->GetGameObject().SetActive(!data.logo.empty());
        if (!data.logo.empty()) TeamLogo->SetSprite(data.logo);
    }
    if (TeamJersey) TeamJersey->SetColor(data.jerseyColor);
    if (TeamName) TeamName->SetText(data.name);
    if (CashAmount) CashAmount->SetText(std::string("+ ") + CashIcon + std::to_string(cashAmount));
    SetButtonText();
}

glm::vec4 TeamCardComponent::BackgroundColour(const OpponentTeamData& team) {
    // Each colour channel is scaled and the result is opaque: shorts of (1.0, 0.5, 0.0) give
    // (0.55, 0.275, 0.0) with alpha 1.
    return {glm::vec3(team.shortsColor) * 0.55f, 1.0f};
}

void TeamCardComponent::SetSelected(bool selected) {
    if (SelectedFrame) SelectedFrame->SetActive(selected);
}

// Counts first and then compares for equality, so with two videos required the first call gives
// false and the second true.
bool TeamCardComponent::AdWatched() { return ++_watchedAd == _requiredAd; }

void TeamCardComponent::SetButtonText() {
    if (AdButtonText) AdButtonText->SetText(std::to_string(_watchedAd) + "/" + std::to_string(_requiredAd) + " 看广告");
}

void TeamSelectionUiController::Awake() {
    CanvasController<TeamSelectionUiController>::Awake();
    const RemoteKey key = RemoteKey::TEAM_SELECTION_WITH_2ADS;
    // Read once on waking; cards set up later use this stored value.
    _rwWith2Ads = RemoteConfigUtility::GetInstance().GetRemoteWithKey(key, false, GetRemoteKeyInfo(key).versioned);
}

void TeamSelectionUiController::Show(const OpponentTeamData& normalTeam, const OpponentTeamData& legendTeam,
                                     std::pair<int, int> cashPair) {
    if (SkipButton) {
        SkipButton->GetGameObject().SetActive(false);
        // A timer left from an earlier Show could otherwise reveal skip before the full delay of
        // this one.
        _skipTween.Kill();
        _skipTween = Tweens().DelayedCall(SKIP_DELAY, [this] {
            if (SkipButton) SkipButton->GetGameObject().SetActive(true);
        }).SetLink(WeakSelf());
    }
    RotateShine();
    InitLeftSide(normalTeam, cashPair.first);
    InitRightSide(legendTeam, cashPair.second);
    // Taking skip leaves the buttons locked, so they must be released for the next offer.
    SetButtonInteractable(true);
    if (SkipButton) {
        // Show can run many times with the same button; without this, one press would run a
        // handler for each earlier Show.
        SkipButton->RemoveAllListeners();
        SkipButton->AddListener([this] {
            SetButtonInteractable(false);
            Hide();
        });
    }
    GrovixEvents::Send("shown_select_team_offer");
    CanvasController<TeamSelectionUiController>::Show();
}

void TeamSelectionUiController::Hide() {
    // The turn loops without end, so it has to be stopped by hand.
    _rotationShineTween.Kill();
    CanvasController<TeamSelectionUiController>::Hide();
}

void TeamSelectionUiController::InitLeftSide(const OpponentTeamData& team, int cash) {
    LeftTeam.Init(team, 1, cash);
    if (LeftButton) {
        LeftButton->RemoveAllListeners();
        LeftButton->AddListener([this] { TakeCard(LeftTeam, RewardType::TeamSelectionLeftTeam); });
    }
}

void TeamSelectionUiController::InitRightSide(const OpponentTeamData& team, int cash) {
    RightTeam.Init(team, _rwWith2Ads ? 2 : 1, cash);
    if (RightButton) {
        RightButton->RemoveAllListeners();
        RightButton->AddListener([this] { TakeCard(RightTeam, RewardType::TeamSelectionRightTeam); });
    }
}

// Plays one video for one press. The callbacks keep a reference to card, which works because both
// callers pass a member of this controller, not a temporary.
void TeamSelectionUiController::TakeCard(TeamCardComponent& card, RewardType rewardType) {
    SetButtonInteractable(false);
    AdUtility* ads = AdUtility::Instance;
    if (!ads) {
        // With no ad service no callback will come to release the buttons, so they are released
        // here.
        SetButtonInteractable(true);
        return;
    }
    // Three of the ad callbacks share this handler, so those endings leave the screen usable and
    // count no video.
    auto giveBack = [this] { SetButtonInteractable(true); };
    ads->DisplayRewarded(
        rewardType, [this] { SetButtonInteractable(false); }, giveBack, giveBack, giveBack,
        [this, &card] {
            SetButtonInteractable(true);
            // More videos are needed: the text moves on, for example to 1/2, and the screen stays
            // open with its buttons on for another press.
            if (!card.AdWatched()) {
                card.SetButtonText();
                return;
            }
            // Locked again for TAKE_DELAY, so neither skip nor the other card can be pressed
            // before the team changes.
            SetButtonInteractable(false);
            Tweens().DelayedCall(TAKE_DELAY, [this, &card] {
                SetButtonInteractable(true);
                _cash = card.Cash();
                if (TeamSelectionManager* manager = TeamSelectionManager::Instance; manager && card.Team())
                    manager->SetTeam(*card.Team(), _cash);
                Hide();
            }).SetLink(WeakSelf());
        },
        {});
}

void TeamSelectionUiController::SetButtonInteractable(bool interactable) {
    for (engine::Button* button : {LeftButton, RightButton, SkipButton})
        if (button) button->SetInteractable(interactable);
}

void TeamSelectionUiController::RotateShine() {
    if (!CanvasShine || !CanvasShine->GetGameObject().ActiveInHierarchy()) return;
    // A second call must end the running turn first, or two endless tweens would drive the same
    // rotation.
    _rotationShineTween.Kill();
    engine::Transform& shine = CanvasShine->GetTransform();
    // A whole turn ends where it began, so restarting each loop is seamless.
    _rotationShineTween = engine::DOLocalRotate(Tweens(), shine, shine.LocalEulerAngles() + glm::vec3(0.0f, 0.0f, 360.0f),
                                                SHINE_TURN, engine::RotateMode::FastBeyond360)
                              .SetEase(engine::Ease::Linear)
                              .SetLoops(-1, engine::LoopType::Restart)
                              .SetLink(WeakSelf());
}

} // namespace game
