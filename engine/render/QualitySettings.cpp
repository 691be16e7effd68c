/*
 * Keeps a table of three render presets and the index of the active one. The renderer copies the
 * active entry at every frame, so a switch or a changed entry needs no event to reach it.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

QualitySettings::QualitySettings()
    : _levels{{"High", 2048, true, 1.0f, 0, true},
              {"Medium", 1024, true, 1.0f, 0, true},
              {"Low", 0, false, 0.75f, 0, false}} {}

void QualitySettings::SetLevel(int level) {
    if (level < 0 || level >= LevelCount()) {
        Log::Warning("quality: no level " + std::to_string(level) + "; clamped");
        level = std::clamp(level, 0, LevelCount() - 1);
    }
    // Tested after clamping: at level 2, a request for 7 warns, becomes 2 and raises no event.
    if (level == _level)
        return;
    _level = level;
    _levelChanged.Invoke(level);
}

const QualityLevel& QualitySettings::Get(int level) const {
    return _levels[std::clamp(level, 0, LevelCount() - 1)];
}

} // namespace engine

namespace engine {

void QualitySettings::Configure(int level, const QualityLevel& settings) {
    // Ignored rather than clamped, so a bad index cannot overwrite a neighbouring level.
    if (level < 0 || level >= LevelCount())
        return;
    _levels[level] = settings;
}

} // namespace engine
