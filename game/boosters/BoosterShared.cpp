#include "game/boosters/BoosterShared.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "game/core/StateMachine.h"
#include "game/shooting/ShootBarSetter.h"
#include "game/shooting/UserPlayer.h"

namespace game {

void StartBoosterTimer(engine::Behaviour& owner, engine::Tween& timer, float seconds, engine::Image* cover,
                       std::function<void()> onEnd) {
    timer.Kill();
    std::weak_ptr<engine::GameObject> coverObject = cover ? cover->GetGameObject().Handle() : std::weak_ptr<engine::GameObject>();
    timer = engine::TweenSystem::Of(owner.GetRuntime())
                .Float(1.0f, 0.0f, seconds, [cover, coverObject](float fill) {
                    if (cover && !coverObject.expired()) cover->SetFillAmount(fill);
                })
                .SetEase(engine::Ease::Linear)
                .OnComplete(std::move(onEnd))
                .SetLink(owner.WeakSelf());
}

void SetBoosterMarker(engine::GameObject* marker, engine::Image* cover, bool shown) {
    if (cover) cover->SetFillAmount(1.0f);
    if (marker) marker->SetActive(shown);
}

UserPlayer* BoostedUser() {
    StateMachine* machine = StateMachine::Instance();
    return machine ? machine->UserPlayer : nullptr;
}

void ResetMeterLayout(UserPlayer* user) {
    if (!user || !user->ShootBarSetter) return;
    user->ShootBarSetter->SetGreenHeightBasedOnZone();
    user->ShootBarSetter->SetOrangePosYBasedOnZone();
    user->ShootBarSetter->SetShootBarOrangeHeightBasedOnAccuracy();
}

} // namespace game
