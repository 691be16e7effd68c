#pragma once
// The testers' console, without its drawing: the engine log as it is written, and the game's
// named actions and integer variables. Whether this device may open it is decided at start
// (Allow, from the game's device check) or forced from the command line; the overlay
// (DebugConsoleOverlay.h) draws it with Dear ImGui over the game.
//
// Log lines may arrive from the I/O thread, so the line buffer has its own lock; actions and
// variables are main-thread only.
#include "engine/log/Log.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugConsole {
public:
    struct Action {
        unsigned long long id;
        std::string name;
        std::function<void()> run;
    };
    struct Variable {
        std::string name;
        int value;
        int defaultValue;
    };

    explicit DebugConsole(size_t maxLines = 2000);
    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // From now on every log line is kept here too, through the log's tap (the file, stderr
    // and any sink still get it).
    void CaptureLog();

    bool Enabled() const { return _allowed || _forced; }
    void Allow(bool allowed);
    void Force(bool forced) { _forced = forced; }
    bool IsOpen() const { return _open; }
    // Opening needs the console to be enabled; closing always works.
    void SetOpen(bool open) { _open = open && Enabled(); }
    void Toggle() { SetOpen(!_open); }

    unsigned long long RegisterAction(std::string name, std::function<void()> run);
    void UnregisterAction(unsigned long long id);
    // By its shown name; false when there is none.
    bool RunAction(std::string_view name);
    const std::vector<Action>& Actions() const { return _actions; }

    // The variable keeps its value between registrations of the same name (the console owns it).
    Variable& RegisterVariable(std::string name, int defaultValue);
    Variable* FindVariable(std::string_view name);
    const std::vector<std::unique_ptr<Variable>>& Variables() const { return _variables; }

    std::vector<LogLine> Lines() const;
    void ClearLines();

private:
    void Keep(LogLevel level, std::string_view text);

    size_t _maxLines;
    mutable std::mutex _linesMutex;
    std::deque<LogLine> _lines;
    bool _capturing = false;
    Log::Sink _previous; // the tap before this one

    std::vector<Action> _actions;
    std::vector<std::unique_ptr<Variable>> _variables;
    unsigned long long _nextId = 0;
    bool _allowed = false;
    bool _forced = false;
    bool _open = false;
};

} // namespace engine
