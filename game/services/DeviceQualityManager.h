#pragma once
// Weak devices get the lightest drawing: when the remote switch "SET_QUALITY_FPS" is on, the
// frame rate is sampled over the first 40 frames and an average of 28 or less switches the
// engine's quality settings to the low level for the rest of the run (nothing is stored).
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace game {

class DeviceQualityManager : public engine::Behaviour {
public:
    static constexpr int HIGH_QUALITY = 0;
    static constexpr int MEDIUM_QUALITY = 1;
    static constexpr int LOW_QUALITY = 2;
    static constexpr int SAMPLE_FRAMES = 40;
    static constexpr float MIN_FPS = 28.0f;

    // Raised when a measurement has finished, whatever it decided.
    static inline engine::Event<> QualityLevelUpdated;

    void Start() override;

    void AdjustQualityByFrameRate() { StartRoutine(StartSample()); }
    // memory: the system's memory in megabytes.
    void AdjustAndroidQuality(int memory);
    void SetQuality(int newQuality);

    engine::Routine StartSample();
    engine::Routine SampleFrameRate();

    float Fps() const { return _fps; }

private:
    float _fps = 0.0f;
    bool _sampled = false;
};

} // namespace game
