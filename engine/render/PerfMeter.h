#pragma once
// Frame-time figures a player can see (`--perf`): the wall time between presented frames over
// the last few hundred frames, with the renderer's draw calls and triangles of the last one.
// Shown as a short line in the window's top-left corner (median, p95, draw calls) and as a
// longer one on exit (Line()).
//
//   PerfMeter meter;
//   auto shown = meter.ShowOn(renderer);          // overlay, above every other drawer
//   driver.SetAfterRenderHook([&] { meter.FrameDrawn(renderer.Stats()); });
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Overlay.h"

namespace engine {

class Font;
struct RenderStats;

class PerfMeter {
  public:
    explicit PerfMeter(std::size_t window = 600);
    ~PerfMeter();

    // Call once per presented frame; the interval to the previous call is the frame's time.
    void FrameDrawn(const RenderStats& stats);
    // For tests and benchmarks that time frames themselves.
    void AddSample(double milliseconds, std::size_t drawCalls, std::size_t triangles);

    std::size_t SampleCount() const { return _samples.size(); }
    // Over the kept window; 0 without samples. p in [0, 1].
    double PercentileMs(double p) const;
    // "frame 7.91 ms median, 10.20 ms p95, 48 draw calls, 61.2k triangles"
    std::string Line() const;

    // font: borrowed (the UI's, so the figures cost no second font) and kept until the
    // connection goes; without one the meter loads its own.
    [[nodiscard]] OverlayConnection ShowOn(OverlayRegistry& registry, Font* font = nullptr);

  private:
    void Draw(UiBatch& batch, const OverlayContext& context);

    std::size_t _window;
    std::vector<double> _samples; // ring buffer of milliseconds
    std::size_t _next = 0;
    std::size_t _drawCalls = 0;
    std::size_t _triangles = 0;
    std::chrono::steady_clock::time_point _last{};
    bool _haveLast = false;
    std::unique_ptr<Font> _font; // loaded when first shown without a borrowed one
    Font* _drawFont = nullptr;
};

} // namespace engine
