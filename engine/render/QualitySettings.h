#pragma once
// The engine's quality levels and target frame rate. A RuntimeSystem of its own (no GL), so
// game code can read and switch the level in headless runs too; the Renderer follows it.
//
// Levels, from the game's table: 0 high, 1 medium, 2 low.
//   high:   soft shadows 2048, full resolution, post-filter anti-aliasing
//   medium: soft shadows 1024, full resolution, post-filter anti-aliasing
//   low:    no shadows, 0.75 resolution, no anti-aliasing
// The post filter (FXAA-style, on the scene before the UI is drawn so text stays crisp) gives
// the smooth edges MSAA gave for a fraction of its cost on a software renderer.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/RuntimeSystem.h"

namespace engine {

struct QualityLevel {
    std::string name;
    int shadowResolution = 2048; // 0: no shadows
    bool softShadows = true;
    float renderScale = 1.0f; // 3D scene resolution relative to the window (UI stays sharp)
    int msaaSamples = 0;
    bool postAntialias = true; // the post filter; used only without MSAA
};

class QualitySettings : public RuntimeSystem {
  public:
    static constexpr int kHigh = 0;
    static constexpr int kMedium = 1;
    static constexpr int kLow = 2;

    QualitySettings();

    int Level() const { return _level; }
    // Out-of-range levels are clamped (one warning line).
    void SetLevel(int level);
    const QualityLevel& Current() const { return _levels[_level]; }
    const QualityLevel& Get(int level) const;
    // Replaces what a level means (a platform with a faster GPU, benchmarks).
    void Configure(int level, const QualityLevel& settings);
    int LevelCount() const { return 3; }

    // Frames per second the window driver paces to; -1: as fast as vsync allows.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps <= 0 ? -1 : fps; }

    Event<int>& LevelChanged() { return _levelChanged; }

  private:
    QualityLevel _levels[3];
    int _level = kHigh;
    int _targetFrameRate = -1;
    Event<int> _levelChanged;
};

} // namespace engine
