#pragma once
// Draws the debug console with Dear ImGui (its SDL2 and OpenGL3 backends) over the game,
// after the game's own frame: the log with a filter, the actions as buttons and the
// variables as number fields. The back-quote key opens and closes it when the console is
// enabled; while it is open, the pointer over its panel and the keys it uses do not reach
// the game.
union SDL_Event;
struct SDL_Window;
struct ImGuiContext;

namespace engine {

class DebugConsole;

class DebugConsoleOverlay {
public:
    // Needs the window's GL context current (as it is after Window::Create).
    DebugConsoleOverlay(DebugConsole& console, SDL_Window* window, void* glContext);
    ~DebugConsoleOverlay();
    DebugConsoleOverlay(const DebugConsoleOverlay&) = delete;
    DebugConsoleOverlay& operator=(const DebugConsoleOverlay&) = delete;

    // For WindowDriver::SetEventHook: true when the event was the console's.
    bool HandleEvent(const SDL_Event& event);
    // For WindowDriver::SetAfterRenderHook: one ImGui frame, drawn only while open.
    void Draw();

private:
    void DrawLog();
    void DrawActions();
    void DrawVariables();

    DebugConsole& _console;
    ImGuiContext* _context = nullptr;
    char _filter[128] = {};
    bool _followLog = true;
    // The last pointer position seen (SDL window coordinates) and the console panel's rect.
    float _mouseX = 0, _mouseY = 0;
    bool _haveMouse = false;
    float _panelMinX = 0, _panelMinY = 0, _panelMaxX = 0, _panelMaxY = 0;
};

} // namespace engine
