#pragma once
// Window: an SDL2 window with an OpenGL 3.3 core context. Only created in windowed runs, never --headless.

#include <memory>
#include <optional>
#include <string>

#include "engine/input/Input.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Arena";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // benchmarks and tests render without showing anything
  // SDL quietly falls back to its invisible offscreen driver when no display is reachable. Unless this is
  // set (or SDL_VIDEODRIVER=offscreen is asked for), that counts as "no display" and Open fails.
  bool allowOffscreen = false;
  // Always SDL's offscreen driver, display or not: frames drawn for a file, never shown (implies
  // allowOffscreen).
  bool forceOffscreen = false;
};

class Window {
 public:
  // Null with a readable reason in `error` when there is no display or no OpenGL 3.3.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable size in pixels.
  int Width() const { return _width; }
  int Height() const { return _height; }
  // SDL's video driver: "x11", "wayland", "offscreen", ...
  const std::string& DriverName() const { return _driver; }

  // Drains SDL's queue into `input`; keeps the size up to date on resizes.
  void PollEvents(Input& input);
  void Resize(int width, int height);
  // The last focus change seen by PollEvents since the previous call (true: gained), if any.
  std::optional<bool> TakeFocusChange();
  void Swap();
  SDL_Window* Native() const { return _window; }

 private:
  Window() = default;
  void RefreshSize();

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  int _width = 0;
  int _height = 0;
  std::string _driver;
  std::optional<bool> _focusChange;
};

}  // namespace engine
