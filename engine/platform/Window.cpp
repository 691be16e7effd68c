/*
 * Opens an SDL window with an OpenGL 3.3 core context and owns both until destruction. Create
 * works in a fixed order: video subsystem, GL attributes, window, context, version check, swap
 * interval. A failure up to the version check undoes the earlier steps in reverse and returns null
 * with a message. Only then is the context registered with GlContext, and the destructor hands
 * that id back before deleting it. The remaining methods are thin SDL or GL calls on the two
 * handles.
 */
#include "engine/platform/Window.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {
namespace {

// SDL_Init is reference-counted per subsystem; pair every successful init with a quit.
bool InitVideo(std::string* error) {
    const char* const hint = "no display available; run with --headless to play without a window";
    // Without an X or Wayland display SDL would fall back to its invisible off-screen driver
    // (and the Wayland client library would print its own complaint first): refuse early,
    // unless a video driver was asked for explicitly.
    const bool explicitDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
#if defined(__linux__)
    if (!explicitDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (error)
            *error = hint;
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("no display available (") + SDL_GetError() +
                     "); run with --headless to play without a window";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Initialisation can succeed on a driver that shows nothing. Unless SDL_VIDEODRIVER was set,
    // that counts as no display, and the init is undone here because Create quits nothing when
    // this returns false.
    if (!explicitDriver && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error)
            *error = hint;
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    if (!InitVideo(error))
        return nullptr;
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.msaaSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples > 0 ? options.msaaSamples : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                             SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!sdlWindow && options.msaaSamples > 0) {
        // Some drivers refuse multisampled windows: retry without.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    }
    if (!sdlWindow) {
        if (error)
            *error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        // SDL_GetError is read before the clean-up calls, which could replace its text.
        if (error)
            *error = std::string("cannot create an OpenGL 3.3 context (") + SDL_GetError() +
                     "); run with --headless";
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(sdlWindow, context);
    // libepoxy reports the version as major * 10 + minor, so 3.3 is 33, and it needs a current
    // context to ask. The context is not registered yet at this point, so this path owes GlContext
    // no OnDestroyed.
    if (epoxy_gl_version() < 33) {
        if (error)
            *error = "the OpenGL driver offers less than version 3.3; run with --headless";
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A refused swap interval does not fail Create: the window still works, and the refusal is
    // logged only if vsync was requested.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        Log::Info("window: vsync not available; frames are paced by the target frame rate");
    }
    std::unique_ptr<Window> window(new Window());
    window->_window = sdlWindow;
    window->_context = context;
    window->_contextId = GlContext::OnCreated();
    return window;
}

// Tears down in the reverse order of Create: context, window, then the subsystem reference that
// InitVideo took.
Window::~Window() {
    if (_context) {
        // GL objects still alive die with the context; GlContext tells them not to delete.
        GlContext::OnDestroyed(_contextId);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    }
    if (_window)
        SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Can differ from WindowSize on high-DPI screens; WindowDriver scales mouse positions by the ratio
// of the two.
glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
}

std::uint32_t Window::Id() const {
    return SDL_GetWindowID(_window);
}

// glGetString returns null without a current context; a question mark then stands in, since a
// std::string must not be built from null.
std::string Window::RendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(name ? name : "?") + " / " + (version ? version : "?");
}

} // namespace engine
