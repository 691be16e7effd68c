/*
 * Spawns coin icons one after another and moves each with tweens in two legs: a random burst
 * around the start point, then a flight to a target. Play, PlayFromDefaultPoint and PlaySpend all
 * end in the Fly routine, which creates the coins, while OnMoveItem animates each one. Earned
 * coins go to Target and pulse the balance; spent coins leave Target for the bought object. Tween
 * callbacks run later, so they hold weak handles and test them before touching this object.
 */
#include "game/economy/ResourceAnimationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/services/TapticZento.h"

#include <algorithm>

namespace game {

void ResourceAnimationController::Start() { _delay = 0.1f; }

// Ends a Fly that is still spawning, so its remaining coins never appear. Coins already spawned
// are moved by tweens, not by routines.
void ResourceAnimationController::OnDisable() { StopAllRoutines(); }

void ResourceAnimationController::Play(glm::vec3 startPosition, int count, bool spreadingActive) {
    StartRoutine(OnResourceCollected(startPosition, count, spreadingActive));
}

void ResourceAnimationController::PlayFromDefaultPoint(int count, bool spreadingActive) {
    if (!DefaultStartPoint) return;
    Play(DefaultStartPoint->Position(), count, spreadingActive);
}

// Passes a weak handle, so the bought object may be destroyed while coins are still on their way.
void ResourceAnimationController::PlaySpend(engine::GameObject& destination, int count) {
    if (!Target) return;
    StartRoutine(Fly(Target->Position(), count, true, destination.Handle()));
}

engine::Routine ResourceAnimationController::OnResourceCollected(glm::vec3 startPosition, int count,
                                                                 bool spreadingActive) {
    // The empty handle marks the coins as earned, which sends them to Target.
    return Fly(startPosition, count, spreadingActive, {});
}

engine::Routine ResourceAnimationController::Fly(glm::vec3 startPosition, int count, bool spreadingActive,
                                                 std::weak_ptr<engine::GameObject> destination) {
    // Caps the icons, not the money: a count of 500 shows 30 coins, and zero or a negative count
    // shows none.
    const int icons = std::min(count, Max);
    for (int i = 0; i < icons; ++i) {
        co_await engine::WaitSeconds{0.005f};
        engine::GameObject* item = GetGameObject().GetScene().Instantiate(ResourceIcon, &GetGameObject());
        // A failed spawn ends the whole batch, since the next coin would use the same template.
        if (!item) co_return;
        OnMoveItem(*item, startPosition, spreadingActive, destination);
    }
}

float ResourceAnimationController::SpreadScale() const {
    const auto* canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
    // Without a parent canvas the offsets are used unscaled.
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Without a destination the coin flies to the balance (Target) and pulses it.
void ResourceAnimationController::OnMoveItem(engine::GameObject& item, glm::vec3 startPosition, bool spreadingActive,
                                             std::weak_ptr<engine::GameObject> destination) {
    engine::Transform& t = item.GetTransform();
    t.SetPosition(startPosition);
    item.SetActive(true);
    engine::Random& random = GetRuntime().GetRandom();
    const float scale = SpreadScale();
    const float rx = random.Range(MinRandomX, MaxRandomX) * scale;
    // With spreading off, the vertical offset is never negative. At a scale of 0.5 the range is
    // then 0 to 100, against -100 to 100 with spreading on.
    const float ry = (spreadingActive ? random.Range(MinRandomY, MaxRandomY) : random.Range(0.0f, MaxRandomY)) * scale;

    auto& tweens = engine::TweenSystem::Of(GetRuntime());
    auto self = WeakSelf();
    auto itemHandle = item.Handle();
    ++_inFlight;
    auto spread = tweens.CreateSequence();
    spread.Append(engine::DOMoveX(tweens, t, startPosition.x + rx, RandomMovementDuration).SetEase(engine::Ease::OutCubic));
    spread.Join(engine::DOMoveY(tweens, t, startPosition.y + ry, RandomMovementDuration).SetEase(engine::Ease::OutCubic));
    // Linked to the coin because the tweens and the callback below use its transform by bare
    // reference.
    spread.SetLink(itemHandle);
    // Decided now, because later an expired handle could not tell "no destination was given" from
    // "the destination has since been destroyed".
    const bool spending = !destination.expired();
    spread.OnComplete([this, self, itemHandle, &t, destination, spending] {
        if (self.expired()) return;
        auto& tw = engine::TweenSystem::Of(GetRuntime());
        const auto to = destination.lock();
        // Read when the burst ends, so a destination that moved during it is still hit. If the
        // bought object has gone, or there is no Target, the coin stays where it is for the second
        // leg.
        const glm::vec3 target = to ? to->GetTransform().Position() : spending || !Target ? t.Position() : Target->Position();
        // Fires 0.5 s into the 1 s flight. The active check keeps a routine from being started on
        // a disabled object.
        tw.DelayedCall(ResourceAnimationDuration * 0.5f, [this, self] {
              if (!self.expired() && GetGameObject().ActiveInHierarchy()) StartRoutine(PlayTaptic());
          }).SetLink(self);
        auto flight = tw.CreateSequence();
        flight.Append(engine::DOMoveX(tw, t, target.x, ResourceAnimationDuration).SetEase(engine::Ease::OutCubic));
        flight.Join(engine::DOMoveY(tw, t, target.y, ResourceAnimationDuration).SetEase(engine::Ease::OutCubic));
        flight.SetLink(itemHandle);
        flight.OnComplete([this, self, itemHandle, spending] {
            if (self.expired()) return;
            --_inFlight;
            // Only earned coins pulse the balance: 0.2 s up to 1.2, then 0.2 s back to 1.0.
            if (transformToAnim && !spending) {
                auto& tw2 = engine::TweenSystem::Of(GetRuntime());
                auto pulse = tw2.CreateSequence();
                pulse.Append(engine::DOScale(tw2, *transformToAnim, 1.2f, ResourceBounceDuration));
                pulse.Append(engine::DOScale(tw2, *transformToAnim, 1.0f, ResourceBounceDuration));
                pulse.SetLink(self);
            }
            if (auto item = itemHandle.lock()) GetGameObject().GetScene().Destroy(*item);
        });
    });
}

engine::Routine ResourceAnimationController::PlayTaptic() {
    // Coins spawn about 0.005 s apart, so their taps would overlap. Those that come within _delay
    // of an accepted tap are dropped.
    if (_tapping) co_return;
    _tapping = true;
    TapticZento::Light();
    co_await engine::WaitSeconds{_delay};
    _tapping = false;
}

// Changes only the alpha. The object stays active, so running coin routines are not stopped.
void ResourceAnimationController::Show() {
    if (auto* group = GetGameObject().GetComponent<engine::CanvasGroup>()) group->SetAlpha(1.0f);
}

void ResourceAnimationController::Hide() {
    if (auto* group = GetGameObject().GetComponent<engine::CanvasGroup>()) group->SetAlpha(0.0f);
}

} // namespace game
