#pragma once
// The zone challenge's three screens: the offer (play for a rewarded video, or skip), the
// misses left in the current zone during the challenge, and the challenge-over screen with
// the multiplier reached, the money to collect and a retry for another video.
#include "engine/tween/Tween.h"
#include "game/ui/CanvasController.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class RectTransform;
class TextElement;
} // namespace engine

namespace game {

class ShineEffect;

class KorvanChallengeCanvas : public CanvasController<KorvanChallengeCanvas> {
public:
    std::string m_failIcon = "ball_fail";
    std::string m_normalIcon = "ball";
    std::vector<engine::Image*> m_ballIcon; // one per allowed miss
    engine::TextElement* m_zoneText = nullptr;

    void ResetBallIcons();
    void MarkBallAsFail(int index);
    // "ZONE n" in the zone's colour.
    void SetZone(int zoneNumber, glm::vec4 colour);
};

class ChallengeIntroCanvasController : public CanvasController<ChallengeIntroCanvasController> {
public:
    static constexpr float SHINE_COOLDOWN = 2.5f; // seconds between sweeps of the play button

    engine::Button* m_skipButton = nullptr;
    engine::Button* m_rewardedButton = nullptr;
    ShineEffect* m_shineEffect = nullptr;

    // The play button asks for a rewarded video; only its success runs onRewardTaken.
    void Show(std::function<void()> onRewardTaken);
    using CanvasController<ChallengeIntroCanvasController>::Show;
    void SetButtonsInteractable(bool interactable);
    void DisplayRewarded(std::function<void()> onRewardTaken);
};

class ChallengeOverCanvasController : public CanvasController<ChallengeOverCanvasController> {
public:
    static constexpr const char* CashIcon = "<sprite=\"cash\" index=0>";
    static constexpr glm::vec4 REACHED{0.83f, 0.25f, 0.88f, 1.0f};
    static constexpr int COIN_COUNT = 12;
    static constexpr float PAY_DISPLAY_DELAY = 0.3f; // seconds; the balance shows the money as the coins land
    static constexpr float RETRY_DELAY = 0.35f;

    engine::Button* m_skipButton = nullptr;     // collect
    engine::Button* m_rewardedButton = nullptr; // try again
    std::vector<engine::TextElement*> m_multiplierTexts; // "x1", "x2" …, one per zone
    engine::RectTransform* m_cursor = nullptr;
    engine::TextElement* m_moneyText = nullptr;
    float m_cursorMinX = -320.0f;
    float m_cursorMaxX = 320.0f;

    // Where collect and try again lead (the state machine's training intro, the challenge again).
    std::function<void()> m_onCollected;
    std::function<void()> m_onTryAgain;

    void Show(int money, int multiplier);
    using CanvasController<ChallengeOverCanvasController>::Show;
    void SetButtonsInteractable(bool interactable);
    int Money() const { return _money; }
    int Multiplier() const { return _multiplier; }
    bool Paid() const { return _paid; }

private:
    void Collect();
    void TryAgain();

    int _multiplier = 1;
    int _money = 100;
    bool _paid = true; // nothing to pay until a challenge ends
};

} // namespace game
