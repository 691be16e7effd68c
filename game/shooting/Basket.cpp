/*
 * Makes the basket known to the StateMachine, announces baskets and misses, shakes the hoop and
 * places the floating texts. While enabled, the basket sits in the machine's Basket slot, where
 * the ball's net and rotation code looks it up. The result events are static, so listeners can
 * connect without a basket instance.
 */
#include "game/shooting/Basket.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "game/core/StateMachine.h"
#include "game/services/GameConstants.h"
#include "game/services/TapticZento.h"
#include "game/shooting/AnimatedText.h"
#include "game/shooting/AnimatedTextCanvasController.h"
#include "game/shooting/ShootTargetAreaController.h"
#include "game/ui/TransformExtensions.h"

namespace game {

namespace {
// Screen pixels to the anchored position of a text anchored at its canvas's bottom-left.
void PlaceTextAt(PunchableText* text, const engine::Camera& camera, const engine::Transform& holder) {
    if (!text) return;
    const glm::vec3 screen = camera.WorldToScreenPoint(holder.Position());
    float scale = 1.0f;
    // The camera gives pixels but the text is placed in canvas units: with a scale factor of 2,
    // pixel 600 becomes 300. Without a canvas or a positive factor the scale stays 1, which also
    // avoids dividing by zero.
    if (auto* canvas = text->GetGameObject().GetComponentInParent<engine::Canvas>())
        if (canvas->ScaleFactor() > 0.0f) scale = canvas->ScaleFactor();
    // The offset is already in canvas units, so it is added after the division.
    text->SetRectPos(glm::vec2(screen) / scale + text->m_screenOffset);
    TransformExtensions::SetLocalEulerZ(text->GetTransform(), holder.LocalEulerAngles().z);
}
} // namespace

void Basket::Awake() { _shootTargetAreaController = GetGameObject().GetComponent<game::ShootTargetAreaController>(); }

void Basket::OnEnable() {
    if (StateMachine* machine = StateMachine::Instance()) {
        machine->Basket = this;
        _registeredWith = engine::Ref<StateMachine>(machine);
    }
}

void Basket::OnDisable() {
    // Another basket may have taken the slot since this one was enabled, and its registration must
    // survive.
    if (StateMachine* machine = _registeredWith.Get(); machine && machine->Basket == this) machine->Basket = nullptr;
    _registeredWith = {};
    _shakeTween.Kill();
}

void Basket::OnPointSuccess(bool isPerfect) {
    if (PointSuccess.Count() > 0) PointSuccess.Invoke(isPerfect);
}

void Basket::OnPointFail() {
    if (PointFail.Count() > 0) PointFail.Invoke();
}

// Unassigned holders are skipped, so the result can be shorter than m_cheerleaderPosHolder and its
// indices need not match.
std::vector<glm::vec3> Basket::CheerleaderPos() const {
    std::vector<glm::vec3> out;
    out.reserve(m_cheerleaderPosHolder.size());
    for (const engine::Transform* holder : m_cheerleaderPosHolder)
        if (holder) out.push_back(holder->Position());
    return out;
}

void Basket::ShakeHoop(bool isBallBelongToUser) {
    // Two shakes would fight over the same rotation, so a new hit replaces the running one and
    // goes on from the current tilt.
    _shakeTween.Kill();
    engine::TweenManager& tweens = engine::TweenSystem::Of(GetRuntime());
    engine::Random& random = GetRuntime().GetRandom();
    engine::Transform& transform = GetTransform();
    _shakeTween = tweens.CreateSequence();
    _shakeTween.SetUpdate(engine::UpdateType::Fixed).SetLink(WeakSelf()).SetTarget(&transform);
    const int n = random.Range(4, 8);
    for (int i = 0; i < n; ++i) {
        // Fades the shake by shrinking both angle and time. With n = 4, f runs 1, 0.75, 0.5, 0.25,
        // so a third swing with a = 20 and d = 0.2 reaches 10 degrees in 0.1 s.
        const float f = 1.0f - static_cast<float>(i) / static_cast<float>(n);
        const int a = random.Range(-5, 20);
        const float d = random.Range(0.1f, 0.25f);
        _shakeTween.Append(engine::DOLocalRotate(tweens, transform, {f * static_cast<float>(a), 0.0f, 0.0f}, f * d)
                               .SetEase(engine::Ease::InOutBounce));
        if (!GameConstants::IsAndroid && isBallBelongToUser) TapticZento::Light();
    }
    // The last swing still has f = 1/n and may end tilted, so a closing tween brings the hoop back
    // to rest.
    _shakeTween.Append(engine::DOLocalRotate(tweens, transform, glm::vec3(0.0f), random.Range(0.1f, 0.25f))
                           .SetEase(engine::Ease::InOutBounce));
}

// The positions are worked out once per call, so the texts do not follow a camera that moves
// afterwards. If a holder, the main camera or the text canvas is absent, both texts stay where
// they are.
void Basket::SetWorldPosOfBasketTexts() {
    if (!m_perfectTextWorldPosHolder || !m_moneyTextWorldPosHolder) return;
    engine::Camera* camera = engine::Camera::Main(GetGameObject().GetScene());
    AnimatedTextCanvasController* texts = AnimatedTextCanvasController::Instance();
    if (!camera || !texts) return;
    PlaceTextAt(texts->PerfectText(), *camera, *m_perfectTextWorldPosHolder);
    PlaceTextAt(texts->MoneyText(), *camera, *m_moneyTextWorldPosHolder);
}

} // namespace game
