#include "game/services/DeviceQualityManager.h"

#include "engine/log/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/RemoteConfig.h"

#include <algorithm>
#include <string>

namespace game {

void DeviceQualityManager::Start() {
    const auto* remote = GetRuntime().GetService<engine::RemoteConfig>();
    bool enabled = false;
    try {
        enabled = remote && remote->GetBool("SET_QUALITY_FPS", false);
    } catch (const engine::RemoteConfigError& e) {
        engine::Log::Error(std::string("[QUALITY] SET_QUALITY_FPS: ") + e.what());
    }
    if (enabled) AdjustQualityByFrameRate();
}

engine::Routine DeviceQualityManager::StartSample() {
    engine::Log::Info("[QUALITY] Sampling fps...");
    _sampled = false;
    StartRoutine(SampleFrameRate());
    // Named, so the lambda is not a temporary kept in the coroutine frame (GCC warns on that).
    const engine::WaitUntil sampled{[this] { return _sampled; }};
    co_await sampled;
    engine::Log::Info("[QUALITY] FPS: " + std::to_string(_fps));
    if (_fps > MIN_FPS) {
        QualityLevelUpdated.Invoke();
        co_return;
    }
    // A phone build also turns the sun's shadows off here; the desktop's low level has none.
    SetQuality(LOW_QUALITY);
    QualityLevelUpdated.Invoke();
}

// The mean of the per-frame rates (not frames over elapsed time), from this frame on.
engine::Routine DeviceQualityManager::SampleFrameRate() {
    float sum = 0.0f;
    for (int i = 0; i < SAMPLE_FRAMES; ++i) {
        const float dt = GetRuntime().GetTime().UnscaledDeltaTime();
        sum += 1.0f / std::max(dt, 1e-6f);
        if (i + 1 < SAMPLE_FRAMES) co_await engine::NextFrame{};
    }
    _fps = sum / static_cast<float>(SAMPLE_FRAMES);
    _sampled = true;
}

void DeviceQualityManager::SetQuality(int newQuality) {
    auto* quality = GetRuntime().GetSystem<engine::QualitySettings>();
    if (!quality || quality->Level() == newQuality) return;
    engine::Log::Info("[QUALITY] Setting Quality Level: " + std::to_string(newQuality));
    quality->SetLevel(newQuality);
}

void DeviceQualityManager::AdjustAndroidQuality(int memory) {
    engine::Log::Info("[QUALITY] Adjusting Android Quality");
    engine::Log::Info("[QUALITY] System Memory: " + std::to_string(memory));
    if (memory < 1800) SetQuality(LOW_QUALITY);
}

} // namespace game
