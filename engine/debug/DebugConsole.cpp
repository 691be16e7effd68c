/*
 * Holds three stores for an in-game console: recent log lines, runnable actions and integer
 * variables. Lines come in through a tap that CaptureLog installs on Log; Keep appends them under
 * _linesMutex and Lines hands out a copy. Being enabled gates being open, so withdrawing
 * permission through Allow can also close the console.
 */
#include "engine/debug/DebugConsole.h"

#include <algorithm>

namespace engine {

DebugConsole::DebugConsole(size_t maxLines) : _maxLines(std::max<size_t>(maxLines, 1)) {}

DebugConsole::~DebugConsole() {
    // The tap captures this, so it must be out of Log before the members it writes to are
    // destroyed.
    if (_capturing) Log::SetTap(std::move(_previous));
}

void DebugConsole::CaptureLog() {
    if (_capturing) return;
    _capturing = true;
    _previous = Log::SetTap([this](LogLevel level, std::string_view text) {
        Keep(level, text);
        if (_previous) _previous(level, text);
    });
}

void DebugConsole::Keep(LogLevel level, std::string_view text) {
    std::lock_guard lock(_linesMutex);
    _lines.push_back({level, std::string(text)});
    while (_lines.size() > _maxLines) _lines.pop_front();
}

std::vector<LogLine> DebugConsole::Lines() const {
    std::lock_guard lock(_linesMutex);
    return {_lines.begin(), _lines.end()};
}

void DebugConsole::ClearLines() {
    std::lock_guard lock(_linesMutex);
    _lines.clear();
}

void DebugConsole::Allow(bool allowed) {
    _allowed = allowed;
    // A forced console stays open here, because Enabled() also counts _forced.
    if (!Enabled()) _open = false;
}

unsigned long long DebugConsole::RegisterAction(std::string name, std::function<void()> run) {
    _actions.push_back({++_nextId, std::move(name), std::move(run)});
    return _nextId;
}

void DebugConsole::UnregisterAction(unsigned long long id) {
    std::erase_if(_actions, [id](const Action& a) { return a.id == id; });
}

bool DebugConsole::RunAction(std::string_view name) {
    const auto it = std::find_if(_actions.begin(), _actions.end(), [name](const Action& a) { return a.name == name; });
    if (it == _actions.end()) return false;
    const std::function<void()> run = it->run; // an action may unregister actions
    if (run) run();
    return true;
}

DebugConsole::Variable& DebugConsole::RegisterVariable(std::string name, int defaultValue) {
    // A repeated name keeps the first default as well as the current value; the new defaultValue
    // is ignored.
    if (Variable* existing = FindVariable(name)) return *existing;
    // Each Variable has its own heap block, so references handed out earlier stay valid when the
    // vector grows.
    _variables.push_back(std::make_unique<Variable>(Variable{std::move(name), defaultValue, defaultValue}));
    return *_variables.back();
}

DebugConsole::Variable* DebugConsole::FindVariable(std::string_view name) {
    for (auto& v : _variables)
        if (v->name == name) return v.get();
    return nullptr;
}

} // namespace engine
