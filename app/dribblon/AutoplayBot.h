#pragma once
// --autoplay: a bot that plays like a decent human. It holds, watches the marker and lets go
// once the marker sits in the band it aims for, a few frames late at random; it pauses
// between shots and rests when stamina runs low. After a stretch of training it taps the
// match button (online: the public or the private match button, tapping INVITE once the
// private match is made), plays the match the same way and taps its way back to training; a
// lobby that fails or keeps it waiting too long it leaves for training. It watches rewarded
// videos to their end and closes interstitials once they let it. Between shots in training it
// taps an upgrade button when it can pay for a level, the cheapest line first. It takes about
// every other transfer offer (the left or the right card at random), plays the zone challenge
// whenever it is offered and collects its money. It takes every boost offered (free, the booster
// button, half time), asks for the multiplier video on a win (the plain reward when that fails)
// and a second chance once after a loss.
// It drives the same pointer a player does, from the runtime's frame-start hook.
#include "engine/core/Random.h"

#include <cstdint>

namespace engine {
class Button;
class Runtime;
}

namespace app {

class AutoplayBot {
public:
    // Seconds of training before each match.
    static constexpr float TRAINING_STRETCH = 150.0f;
    // Seconds in the online lobby before the bot gives up waiting for an opponent.
    static constexpr float LOBBY_PATIENCE = 60.0f;

    enum class Online { Off, Public, Private };
    // With a game server set the bot plays online matches instead of league ones.
    AutoplayBot(uint64_t seed, Online online) : _random(seed ^ 0xA070B07ULL), _online(online) {}
    void Attach(engine::Runtime& runtime);
    void OnFrameStart(engine::Runtime& runtime);

    int Shots() const { return _shots; }

private:
    enum class Phase { Waiting, Holding, Releasing, Tapping };
    void Press(engine::Runtime& runtime);
    void Release(engine::Runtime& runtime);
    void PlanShot();
    void Shoot(engine::Runtime& runtime, float dt);
    // Presses a shown button (released on the next frame); false when it is not tappable.
    bool Tap(engine::Runtime& runtime, engine::Button* button);
    bool TapIfUsable(engine::Runtime& runtime, engine::Button* button);
    bool PressButtonsOnScreen(engine::Runtime& runtime);
    bool PressRewardButtons(engine::Runtime& runtime);
    bool PressLobbyButtons(engine::Runtime& runtime, float dt);
    bool BuyUpgrade(engine::Runtime& runtime, float dt);
    bool AnswerOffers(engine::Runtime& runtime);
    bool WatchAd(engine::Runtime& runtime);

    engine::Random _random;
    Phase _phase = Phase::Waiting;
    float _waitSeconds = 1.0f;    // before the next press
    int _releaseLagFrames = 0;    // reaction time once the marker is in the aimed band
    float _heldSeconds = 0.0f;
    float _trainingSeconds = 0.0f; // since the last match
    float _shopSeconds = 0.0f;     // before the next look at the upgrade buttons
    bool _aimPerfect = true;
    bool _resting = false;
    int _shots = 0;
    int _shotsSinceBoosterTap = 1;
    bool _halftimeClaimed = false;   // this half-time's offer was tapped
    bool _multiplierTried = false;   // this win's multiplier video was asked for
    bool _secondChanceTried = false; // since the last training
    Online _online = Online::Off;
    float _lobbySeconds = 0.0f;
    bool _invited = false; // this lobby visit's invite is shared
    // The transfer offer on screen: decided once, then the card tapped until its videos are
    // watched, or skip once the card gave up (no video) or the bot passed.
    bool _offerOpen = false;
    bool _takeOffer = false;
    bool _takeRight = false;
    int _offerTaps = 0;
};

} // namespace app
