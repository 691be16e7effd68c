#include "AutoplayBot.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/UpgradeCanvasController.h"
#include "game/economy/UpgradeLines.h"
#include "game/core/StateMachine.h"
#include "game/players/PlayerExhaustController.h"
#include "game/shooting/ShootBarCanvasController.h"
#include "game/shooting/ShootBarInteractor.h"
#include "game/shooting/UserPlayer.h"

namespace app {
namespace {

// Stamina fractions: rest below the first, shoot again above the second.
constexpr float REST_BELOW = 0.25f;
constexpr float RESUME_ABOVE = 0.8f;
constexpr float GIVE_UP_HOLD_SECONDS = 4.0f;
constexpr float SHOP_EVERY_SECONDS = 3.0f;

// The line worth buying now: open, affordable and the cheapest; none when nothing is.
game::UpgraderBase* CheapestAffordableLine() {
    game::UpgraderBase* best = nullptr;
    for (game::UpgraderBase* line : std::initializer_list<game::UpgraderBase*>{
             game::StaminaUpgrader::Instance, game::AccuracyUpgrader::Instance, game::IncomeUpgrader::Instance}) {
        if (!line || line->IsReachMax() || line->IsUnderMatchLimit() || !line->CanPlayerAffordNextPrice()) continue;
        if (!best || line->GetNextPrice() < best->GetNextPrice()) best = line;
    }
    return best;
}

} // namespace

void AutoplayBot::Attach(engine::Runtime& runtime) {
    runtime.SetFrameStartHook([this](engine::Runtime& r) { OnFrameStart(r); });
}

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

void AutoplayBot::Release(engine::Runtime& runtime) {
    runtime.GetInput().OnPointerUp(runtime.GetInput().PointerPosition());
    _phase = Phase::Waiting;
    _waitSeconds = _random.Range(0.6f, 1.4f);
    ++_shots;
}

// Presses the button this frame and lets go on the next, as a tap on the screen would.
bool AutoplayBot::TapCheapestUpgrade(engine::Runtime& runtime) {
    auto* canvas = game::UpgradeCanvasController::Instance();
    game::UpgraderBase* line = CheapestAffordableLine();
    auto* ui = runtime.GetSystem<engine::UiSystem>();
    if (!canvas || !canvas->IsShown() || !line || !line->m_upgradeButton || !ui) return false;
    if (!line->m_upgradeButton->IsInteractable()) return false;
    ui->UpdateLayout();
    const auto corners = engine::RectTransform::Of(line->m_upgradeButton->GetGameObject()).WorldCorners();
    runtime.GetInput().OnPointerDown(glm::vec2((corners[0] + corners[2]) * 0.5f));
    _phase = Phase::Tapping;
    return true;
}

void AutoplayBot::OnFrameStart(engine::Runtime& runtime) {
    const float dt = runtime.GetTime().UnscaledDeltaTime() > 0 ? runtime.GetTime().UnscaledDeltaTime() : 1.0f / 60.0f;
    auto* machine = game::StateMachine::Instance();
    if (!machine) return;
    game::UserPlayer* user = machine->UserPlayer;

    if (!machine->IsUserInTrain()) {
        // The intro waits for a hold, and that press is also the first shot's: keep holding
        // into training; let go only if the intro never reacts.
        if (_phase == Phase::Waiting) {
            _waitSeconds -= dt;
            if (_waitSeconds <= 0) Press(runtime);
        } else if ((_heldSeconds += dt) > GIVE_UP_HOLD_SECONDS) {
            Release(runtime);
        }
        return;
    }

    game::ShootBarInteractor* marker =
        user && user->ShootBarCanvasController ? user->ShootBarCanvasController->GetBarInteractor() : nullptr;
    const float stamina = user && user->PlayerExhaustController ? user->PlayerExhaustController->GetClampedStamina() : 1.0f;

    switch (_phase) {
    case Phase::Tapping:
        runtime.GetInput().OnPointerUp(runtime.GetInput().PointerPosition());
        _phase = Phase::Waiting;
        break;
    case Phase::Waiting:
        if ((_shopSeconds -= dt) <= 0) {
            _shopSeconds = SHOP_EVERY_SECONDS;
            if (TapCheapestUpgrade(runtime)) return;
        }
        if (stamina < REST_BELOW) _resting = true;
        if (_resting && stamina >= RESUME_ABOVE) _resting = false;
        if (_resting) return;
        _waitSeconds -= dt;
        if (_waitSeconds <= 0) Press(runtime);
        break;
    case Phase::Holding: {
        _heldSeconds += dt;
        const bool inAimedBand = marker && (_aimPerfect ? marker->IsPerfect() : marker->IsSuccess());
        if (inAimedBand) _phase = Phase::Releasing;
        if (_heldSeconds > GIVE_UP_HOLD_SECONDS || !marker) Release(runtime);
        break;
    }
    case Phase::Releasing:
        if (_releaseLagFrames-- <= 0) Release(runtime);
        break;
    }
}

} // namespace app
