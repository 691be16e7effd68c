#include "game/players/CheerleaderController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/StateMachine.h"
#include "game/players/PlayerStats.h"
#include "game/shooting/UserPlayer.h"

#include <cmath>

namespace game {

const int CheerleaderController::Idle = engine::Animator::StringToHash("Idle");
const int CheerleaderController::Dance = engine::Animator::StringToHash("Dance");
const int CheerleaderController::Cheer = engine::Animator::StringToHash("Cheer");
const int CheerleaderController::Sad = engine::Animator::StringToHash("Sad");

namespace {

// The registered user player, else any in the scene (a cheerleader may start before it
// registers); null without one.
UserPlayer* FindUserPlayer(const engine::Scene& scene) {
    if (auto* machine = scene.FindFirstObjectOfType<StateMachine>(); machine && machine->UserPlayer)
        return machine->UserPlayer;
    return scene.FindFirstObjectOfType<UserPlayer>();
}

} // namespace

void CheerleaderController::Awake() {
    if (!m_animator) m_animator = GetGameObject().GetComponentInChildren<engine::Animator>(true);
    _shootObserver = MakeObserver([this](EventArguments& args) { OnPlayerShoot(args); });
}

void CheerleaderController::OnEnable() { EventSystemManager::ListenEvent(EventId::PlayerShoot, _shootObserver); }

void CheerleaderController::OnDisable() {
    EventSystemManager::RemoveListener(EventId::PlayerShoot, _shootObserver);
    _lifeTimeTween.Kill();
    _reactionTween.Kill();
}

void CheerleaderController::InitCheerleader(float lifeTime, const glm::vec3& position) {
    GetGameObject().GetTransform().SetPosition(position);
    FaceUserPlayer();
    CheerleaderDanceAnim();
    _lifeTimeTween.Kill();
    std::weak_ptr<engine::GameObject> self = GetGameObject().Handle();
    _lifeTimeTween = engine::TweenSystem::Of(GetRuntime()).DelayedCall(lifeTime, [self] {
        if (auto object = self.lock(); object && !object->IsDestroyed()) object->GetScene().Destroy(*object);
    }, false);
    _lifeTimeTween.SetLink(WeakSelf());
}

void CheerleaderController::FaceUserPlayer() {
    UserPlayer* user = FindUserPlayer(GetGameObject().GetScene());
    if (!user) return;
    engine::Transform& t = GetGameObject().GetTransform();
    glm::vec3 target = user->GetGameObject().GetTransform().Position();
    target.y = t.Position().y; // stays upright
    if (glm::length(target - t.Position()) > 1e-3f) t.LookAt(target);
}

// A trigger that no transition used (Idle while idle) would stay set and cut the next clip
// short, so only the latest one is left standing.
void CheerleaderController::SetOnly(int trigger) {
    if (!m_animator) return;
    for (int id : {Idle, Dance, Cheer, Sad}) m_animator->ResetTrigger(id);
    m_animator->SetTrigger(trigger);
}

void CheerleaderController::CheerleaderIdleAnim() {
    _dancing = false;
    SetOnly(Idle);
}

void CheerleaderController::CheerleaderDanceAnim() {
    _dancing = true;
    SetOnly(Dance);
}

void CheerleaderController::CheerleaderCheerAnim() { SetOnly(Cheer); }

void CheerleaderController::CheerleaderSadAnim() { SetOnly(Sad); }

// The user's shot is decided at release; the reaction waits until the ball is about at the
// ring, so the jump lands with the net's swish.
void CheerleaderController::OnPlayerShoot(EventArguments& args) {
    auto* shot = dynamic_cast<ShootEventArguments*>(&args);
    if (!shot) return;
    float delay = m_reactionDelay;
    if (UserPlayer* user = FindUserPlayer(GetGameObject().GetScene()); user && user->PlayerStats)
        delay = std::max(0.0f, user->PlayerStats->BallMovementDuration * 0.9f);
    const bool scored = shot->type != HitType::FAIL;
    _reactionTween.Kill();
    _reactionTween = engine::TweenSystem::Of(GetRuntime()).DelayedCall(delay, [this, scored] {
        if (scored)
            CheerleaderCheerAnim();
        else
            CheerleaderSadAnim();
        // Back to what she was doing once the reaction has played.
        _reactionTween = engine::TweenSystem::Of(GetRuntime()).DelayedCall(REACTION_LENGTH, [this] {
            SetOnly(_dancing ? Dance : Idle);
        }, false);
        _reactionTween.SetLink(WeakSelf());
    }, false);
    _reactionTween.SetLink(WeakSelf());
}

} // namespace game
