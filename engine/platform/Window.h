#pragma once
// The SDL window with its OpenGL 3.3 core context.
//
// The 3D scene is anti-aliased in the renderer's own multisampled target, so the window's
// framebuffer does not need samples of its own (WindowOptions::msaaSamples asks for them
// anyway). Without a display Create() returns null and a one-line reason that suggests
// --headless; it never aborts.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Dribblon";
    int width = 540; // logical size; the drawable may be larger on high-DPI screens
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false; // tests render off-screen in a hidden window
    int msaaSamples = 0; // samples of the window's own framebuffer (see above)
};

class Window {
  public:
    // nullptr when no window or context can be made; *error then holds one line for the user.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 DrawableSize() const; // pixels
    glm::ivec2 WindowSize() const;   // SDL's window coordinates (points)
    void Swap();
    void MakeCurrent();
    SDL_Window* Handle() const { return _window; }
    std::uint32_t Id() const;
    std::string RendererName() const; // GL_RENDERER, for logs

  private:
    Window() = default;
    SDL_Window* _window = nullptr;
    void* _context = nullptr; // SDL_GLContext
    std::uint64_t _contextId = 0;
};

} // namespace engine
