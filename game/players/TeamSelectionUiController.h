#pragma once
// The transfer offer: an ordinary team's card on the left, a legend team's on the right, each
// with its cash bonus. A card is taken by watching its rewarded videos (one, or two for the
// legend card when TEAM_SELECTION_WITH_2ADS is on); skip closes the offer.
#include "engine/tween/Tween.h"
#include "game/ui/CanvasController.h"

#include <glm/vec4.hpp>

#include <string>
#include <utility>

namespace engine {
class Button;
class GameObject;
class Image;
class TextElement;
} // namespace engine

namespace game {

struct OpponentTeamData;
enum class RewardType : int32_t;

struct TeamCardComponent {
    static constexpr const char* CashIcon = "<sprite=\"cash\" index=0>";

    engine::TextElement* TeamName = nullptr;
    engine::TextElement* CashAmount = nullptr;
    engine::TextElement* AdButtonText = nullptr;
    engine::Image* Background = nullptr;
    engine::Image* TeamLogo = nullptr;
    engine::Image* TeamJersey = nullptr;
    engine::GameObject* SelectedFrame = nullptr;

    void Init(const OpponentTeamData& data, int requiredAd, int cashAmount);
    // The card wears the team's colours: its jersey on a darker shade of its shorts.
    static glm::vec4 BackgroundColour(const OpponentTeamData& team);
    void SetSelected(bool selected);
    // Counts one watched video; true once the card has all it needs.
    bool AdWatched();
    void SetButtonText();

    const OpponentTeamData* Team() const { return _team; }
    int Cash() const { return _cash; }
    int RequiredAd() const { return _requiredAd; }
    int WatchedAd() const { return _watchedAd; }

private:
    const OpponentTeamData* _team = nullptr;
    int _cash = 0;
    int _requiredAd = 1;
    int _watchedAd = 0;
};

class TeamSelectionUiController : public CanvasController<TeamSelectionUiController> {
public:
    static constexpr float SKIP_DELAY = 2.5f;     // seconds before skip appears
    static constexpr float SHINE_TURN = 6.0f;     // seconds per turn of the shine
    static constexpr float TAKE_DELAY = 0.35f;    // seconds from the last video to the new team

    TeamCardComponent LeftTeam;
    TeamCardComponent RightTeam;
    engine::Button* LeftButton = nullptr;
    engine::Button* RightButton = nullptr;
    engine::Button* SkipButton = nullptr;
    engine::Image* CanvasShine = nullptr;

    void Awake() override;
    void Show(const OpponentTeamData& normalTeam, const OpponentTeamData& legendTeam, std::pair<int, int> cashPair);
    void Hide() override;
    void SetButtonInteractable(bool interactable);
    void RotateShine();
    int Cash() const { return _cash; }

private:
    void InitLeftSide(const OpponentTeamData& team, int cash);
    void InitRightSide(const OpponentTeamData& team, int cash);
    void TakeCard(TeamCardComponent& card, RewardType rewardType);

    bool _rwWith2Ads = false;
    engine::Tween _rotationShineTween;
    engine::Tween _skipTween;
    int _cash = 0;
};

} // namespace game
