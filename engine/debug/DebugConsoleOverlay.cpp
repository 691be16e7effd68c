/*
 * Runs the console panel in an ImGui context of its own. HandleEvent toggles the panel on
 * back-quote, feeds ImGui while the console is open and tells the caller whether the event was
 * consumed. Draw builds and renders one frame and stores the panel rectangle that later
 * HandleEvent calls test the pointer against. Both make _context current before they touch ImGui.
 */
#include "engine/debug/DebugConsoleOverlay.h"

#include "engine/debug/DebugConsole.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cstring>

namespace engine {
namespace {

ImVec4 ColourOf(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return {0.85f, 0.87f, 0.9f, 1.0f};
    case LogLevel::Warning: return {1.0f, 0.8f, 0.3f, 1.0f};
    case LogLevel::Error: return {1.0f, 0.4f, 0.4f, 1.0f};
    }
    // Reached for a value outside the three enumerators, which then shows as white.
    return {1, 1, 1, 1};
}

bool IsPointerEvent(Uint32 type) {
    return type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP || type == SDL_MOUSEMOTION ||
           type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION;
}

bool IsKeyEvent(Uint32 type) { return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT; }

} // namespace

DebugConsoleOverlay::DebugConsoleOverlay(DebugConsole& console, SDL_Window* window, void* glContext)
    : _console(console) {
    IMGUI_CHECKVERSION();
    _context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written beside the game
    io.FontGlobalScale = 1.25f;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

DebugConsoleOverlay::~DebugConsoleOverlay() {
    // The backends work on the current context, so it is selected first, and both are shut down
    // before it is destroyed.
    ImGui::SetCurrentContext(_context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_context);
}

bool DebugConsoleOverlay::HandleEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(_context);
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKQUOTE) {
        // Key repeats are consumed without toggling; otherwise holding the key would flip the
        // panel open and shut.
        if (!event.key.repeat) _console.Toggle();
        return _console.Enabled();
    }
    // The same key press also arrives as text. Consuming it here keeps a stray back-quote out of
    // the filter field and the game.
    if (event.type == SDL_TEXTINPUT && std::strcmp(event.text.text, "`") == 0) return _console.Enabled();
    if (!_console.IsOpen()) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    bool onPanel = false;
    if (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        const int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
        const int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
        _mouseX = static_cast<float>(x);
        _mouseY = static_cast<float>(y);
        _haveMouse = true;
        // The rectangle is half-open and dates from the last Draw. On a display 1000 high the
        // panel is 620 high, so y = 619 is on it and y = 620 is not. Before the first Draw it is
        // empty and matches nothing.
        onPanel = x >= _panelMinX && x < _panelMaxX && y >= _panelMinY && y < _panelMaxY;
    }
    // ImGui refreshes the WantCapture flags in NewFrame, so they describe the last drawn frame.
    // Wheel and finger events rely on them alone, since onPanel is worked out just for mouse
    // motion and buttons.
    const ImGuiIO& io = ImGui::GetIO();
    return (IsPointerEvent(event.type) && (io.WantCaptureMouse || onPanel)) ||
           (IsKeyEvent(event.type) && io.WantCaptureKeyboard);
}

void DebugConsoleOverlay::Draw() {
    if (!_console.IsOpen()) return;
    ImGui::SetCurrentContext(_context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The backend reads the pointer only while the window has the keyboard focus; a click
    // into an unfocused window still lands where its events say.
    ImGuiIO& io = ImGui::GetIO();
    // This has to sit between the SDL backend's NewFrame, which sets MousePos, and
    // ImGui::NewFrame, which uses it for hovering and clicks.
    if (_haveMouse && !ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = {_mouseX, _mouseY};
    ImGui::NewFrame();

    const ImVec2 display = io.DisplaySize;
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({display.x, display.y * 0.62f}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.88f);
    ImGui::Begin("Debug console  (` closes)", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                                           ImGuiWindowFlags_NoCollapse);
    if (ImGui::BeginTabBar("console")) {
        if (ImGui::BeginTabItem("Log")) {
            DrawLog();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Actions")) {
            DrawActions();
            DrawVariables();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    // Where pointer events belong to the console and not the game below.
    _panelMinX = ImGui::GetWindowPos().x;
    _panelMinY = ImGui::GetWindowPos().y;
    _panelMaxX = _panelMinX + ImGui::GetWindowSize().x;
    _panelMaxY = _panelMinY + ImGui::GetWindowSize().y;
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugConsoleOverlay::DrawLog() {
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);
    ImGui::InputTextWithHint("##filter", "filter", _filter, sizeof _filter);
    ImGui::SameLine();
    ImGui::Checkbox("follow", &_followLog);
    ImGui::SameLine();
    if (ImGui::Button("clear")) _console.ClearLines();
    ImGui::BeginChild("lines", {0, 0}, true, ImGuiWindowFlags_HorizontalScrollbar);
    // Lines() returns a copy, so the log lock is not held while drawing and other threads can keep
    // logging.
    for (const LogLine& line : _console.Lines()) {
        if (_filter[0] && line.text.find(_filter) == std::string::npos) continue;
        ImGui::PushStyleColor(ImGuiCol_Text, ColourOf(line.level));
        ImGui::TextUnformatted(line.text.c_str());
        ImGui::PopStyleColor();
    }
    // Follows just when the view is already within 4 pixels of the bottom, so scrolling up to read
    // is not undone. With a maximum of 500, a position of 497 follows and 400 stays put.
    if (_followLog && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 4.0f) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

// Two buttons a row. A copy, since an action may register or unregister actions.
void DebugConsoleOverlay::DrawActions() {
    const float width = ImGui::GetContentRegionAvail().x * 0.49f;
    const std::vector<DebugConsole::Action> actions = _console.Actions();
    for (size_t i = 0; i < actions.size(); ++i) {
        // Odd entries join the row of the entry before them: 0 and 1 share a row, then 2 and 3.
        // Two widths of 0.49 leave 2% for the gap between them.
        if (i % 2 == 1) ImGui::SameLine();
        // The action is looked up again by name, so one that an earlier button in this loop
        // unregistered is not run. Of two actions with the same name, the first registered runs
        // for either button.
        if (ImGui::Button(actions[i].name.c_str(), {width, 0})) _console.RunAction(actions[i].name);
    }
}

void DebugConsoleOverlay::DrawVariables() {
    ImGui::Separator();
    for (const auto& variable : _console.Variables()) {
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.45f);
        // Edits the console's own integer in place, so code holding the reference from
        // RegisterVariable reads the new value directly.
        ImGui::InputInt(variable->name.c_str(), &variable->value);
    }
}

} // namespace engine
