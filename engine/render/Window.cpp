/*
 * Opens an SDL window with an OpenGL context, feeds its events to the input and presents frames.
 * Open chooses the video driver, starts SDL, then creates the window and the context, each step
 * relying on the one before; a failure fills the error and returns null. PollEvents keeps size and
 * focus changes for the window itself and passes other events on.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <utility>

#include "engine/input/SdlInputFeed.h"
#include "engine/log/Log.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  // With no display to find, probing the drivers only prints errors (the Wayland library's "XDG_RUNTIME_DIR
  // is invalid" among them) before SDL lands on the offscreen driver anyway: go there directly.
  const bool offscreenOnly = options.forceOffscreen || (options.allowOffscreen && !env && noDisplay);
  // The hint outlives this window: set or cleared on every open, and over $SDL_VIDEODRIVER when forced.
  if (offscreenOnly) {
    // SDL picks its driver inside SDL_InitSubSystem, so the hint must be in place before that
    // call.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  const char* asked = offscreenOnly ? "offscreen" : env;
  const bool offscreenAsked = asked && std::string(asked) == "offscreen";
#ifdef __linux__
  // Without a display SDL would probe every driver (printing errors) and land on an invisible window.
  if (!options.allowOffscreen && !asked && noDisplay) {
    error = "no display available (DISPLAY is not set; run under Xvfb or use --headless)";
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> window(new Window());
  // These attributes affect only windows and contexts created afterwards, so they precede
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->_window) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    // The destructor stops the subsystem only when a window exists, so this path has to do it
    // itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  window->_context = SDL_GL_CreateContext(window->_window);
  if (!window->_context) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window and the subsystem
  }
  SDL_GL_MakeCurrent(window->_window, window->_context);
  // The version is encoded as major times 10 plus minor, so 33 means 3.3; the query needs a
  // current context.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available (found " + std::to_string(epoxy_gl_version()) + ")";
    return nullptr;
  }
  // The interval applies to the current context, hence after SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  const char* driver = SDL_GetCurrentVideoDriver();
  window->_driver = driver ? driver : "";
  // Catches a display variable that is set but leads nowhere: the early check passes, yet SDL may
  // have ended up on the offscreen driver.
  if (window->_driver == "offscreen" && !options.allowOffscreen && !offscreenAsked) {
    error = "no display available (set DISPLAY, or run under Xvfb)";
    return nullptr;
  }
  window->RefreshSize();
  log::Info("Window: {}x{} on {} with {}", window->_width, window->_height, window->_driver,
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return window;
}

Window::~Window() {
  // The context goes before the window it was created for, and the subsystem last.
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

void Window::RefreshSize() {
  SDL_GL_GetDrawableSize(_window, &_width, &_height);
}

void Window::PollEvents(Input& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
      // Refreshed within the loop, so later events in the same drain are applied with the new
      // size.
      RefreshSize();
      continue;
    }
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
      // A later change overwrites an earlier one: lost then gained before the next TakeFocusChange
      // reports only true.
      _focusChange = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      continue;
    }
    SdlInputFeed::Apply(input, e, _width, _height);
  }
}

void Window::Resize(int width, int height) {
  SDL_SetWindowSize(_window, width, height);
  RefreshSize();
}

std::optional<bool> Window::TakeFocusChange() {
  // Taking the value also empties it, so one change is reported once.
  return std::exchange(_focusChange, std::nullopt);
}

void Window::Swap() {
  SDL_GL_SwapWindow(_window);
}

}  // namespace engine
