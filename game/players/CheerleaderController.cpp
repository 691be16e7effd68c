#include "game/players/CheerleaderController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/StateMachine.h"
#include "game/shooting/UserPlayer.h"

namespace game {

const int CheerleaderController::Idle = engine::Animator::StringToHash("Idle");
const int CheerleaderController::Dance = engine::Animator::StringToHash("Dance");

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
}

void CheerleaderController::OnDisable() { _lifeTimeTween.Kill(); }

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
    for (int id : {Idle, Dance}) m_animator->ResetTrigger(id);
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

} // namespace game
