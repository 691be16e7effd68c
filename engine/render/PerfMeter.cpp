/*
 * Measures the time between drawn frames and shows the figures as text. FrameDrawn turns
 * successive clock readings into samples, AddSample stores them in a fixed-size ring with the
 * latest draw counts, and both Line and the overlay read percentiles from that ring. ShowOn must
 * choose a font before it registers Draw, which uses it unchecked.
 */
#include "engine/render/PerfMeter.h"

#include <algorithm>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBatch.h"

namespace engine {

// At least one slot, because AddSample indexes the ring and takes a remainder by its size.
PerfMeter::PerfMeter(std::size_t window) : _window(std::max<std::size_t>(1, window)) {}

// Defined here, where Font is a complete type, as the unique_ptr needs that to delete it.
PerfMeter::~PerfMeter() = default;

void PerfMeter::FrameDrawn(const RenderStats& stats) {
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier frame to measure from and only sets the starting point.
    if (_haveLast)
        AddSample(std::chrono::duration<double, std::milli>(now - _last).count(), stats.drawCalls,
                  stats.triangles);
    _last = now;
    _haveLast = true;
}

void PerfMeter::AddSample(double milliseconds, std::size_t drawCalls, std::size_t triangles) {
    if (_samples.size() < _window) {
        _samples.push_back(milliseconds);
    } else {
        // Once the ring is full, _next marks the oldest sample, which is the one overwritten.
        _samples[_next] = milliseconds;
        _next = (_next + 1) % _window;
    }
    _drawCalls = drawCalls;
    _triangles = triangles;
}

double PerfMeter::PercentileMs(double p) const {
    if (_samples.empty())
        return 0.0;
    // Works on a copy because nth_element reorders its input and the ring relies on age order. The
    // index is rounded to the nearest rank: 600 samples at p = 0.95 give 569.
    std::vector<double> sorted = _samples;
    const auto i = static_cast<std::size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1) + 0.5);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end());
    return sorted[i];
}

std::string PerfMeter::Line() const {
    char text[160];
    std::snprintf(text, sizeof text, "frame %.2f ms median, %.2f ms p95, %zu draw calls, %.1fk triangles",
                  PercentileMs(0.5), PercentileMs(0.95), _drawCalls, static_cast<double>(_triangles) / 1000.0);
    return text;
}

OverlayConnection PerfMeter::ShowOn(OverlayRegistry& registry, Font* font) {
    if (font) {
        _drawFont = font;
    } else {
        if (!_font)
            _font = Font::LoadDefault();
        _drawFont = _font.get();
    }
    // Above every other drawer: the figures must stay readable over any screen.
    return registry.AddOverlayDrawer([this](UiBatch& batch, const OverlayContext& c) { Draw(batch, c); },
                                     1 << 30);
}

void PerfMeter::Draw(UiBatch& batch, const OverlayContext& context) {
    const glm::vec2 size(context.targetSize);
    // Text height is a sixtieth of the target's, at least 12 pixels: 1080 gives 18.
    const float pixels = std::max(12.0f, std::round(size.y / 60.0f));
    // Short enough for a portrait phone's width.
    char line[96];
    std::snprintf(line, sizeof line, "%.1f ms median  %.1f ms p95  %zu draws", PercentileMs(0.5), PercentileMs(0.95),
                  _drawCalls);
    const float width = _drawFont->MeasureText(line, pixels).width;
    const glm::vec2 origin(pixels * 0.5f, size.y - pixels * 1.6f); // baseline, from the top-left
    // Y runs upwards from the bottom edge, so the line sits near the top at size.y minus an
    // offset.
    batch.Begin(glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f));
    batch.AddRect({0, origin.y - pixels * 0.5f}, {width + pixels, size.y}, {0, 0}, {1, 1},
                  {0.0f, 0.0f, 0.0f, 0.55f}, nullptr);
    float pen = origin.x;
    for (char32_t ch : Font::DecodeUtf8(line)) {
        const Glyph g = _drawFont->GetGlyph(ch, pixels);
        // Glyphs without width, such as a space, draw nothing but still move the pen.
        if (g.size.x > 0)
            batch.AddRect({pen + g.bearing.x, origin.y + g.bearing.y - g.size.y},
                          {pen + g.bearing.x + g.size.x, origin.y + g.bearing.y}, {g.uvTopLeft.x, g.uvBottomRight.y},
                          {g.uvBottomRight.x, g.uvTopLeft.y}, glm::vec4(1.0f), &_drawFont->GetTexture());
        pen += g.advance;
    }
    batch.End();
}

} // namespace engine
