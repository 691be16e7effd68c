/*
 * Restarts or stops a list of particle systems as one, skipping null entries, and keeps a single
 * shared instance.
 */
#include "game/ui/ConfettiUiController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void ConfettiUiController::Awake() {
    if (Instance && Instance != this) {
        engine::Log::Error("Multiple confetti controllers found. Make sure you have no duplicates.");
        // The first controller to wake stays; a later one removes itself without touching
        // Instance.
        GetGameObject().GetScene().Destroy(*this);
        return;
    }
    Instance = this;
}

void ConfettiUiController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Silences systems that may already be emitting, so the confetti waits for Play.
void ConfettiUiController::Start() { Stop(); }

void ConfettiUiController::Play() {
    for (engine::ParticleSystem* confetti : Confetti) {
        if (!confetti) continue;
        confetti->Restart();
    }
}

void ConfettiUiController::Stop() {
    for (engine::ParticleSystem* confetti : Confetti)
        if (confetti) confetti->Stop();
}

} // namespace game
