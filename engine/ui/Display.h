#pragma once
// Display: the client's screen side in one place: the Window and Renderer (windowed runs only), the Input
// state and the UiSystem, wired into a World's frame hooks.
//
//   auto display = Display::Create(world, options, error);   // null: no window (say why, go headless)
//   display->Attach();   // World::SetInputPoll -> Poll(), World::SetRender -> Render()
//   ... world.Frame(dt) per frame ...
//   display->SaveScreenshot("menu.png", error);   // draws the current state once more and writes it
//
// Poll() reads window events into Input (and focus changes into World::SetFocus), sizes the UI to the
// window and routes this frame's pointer events to the widgets. Render() draws the scene through the main
// camera, then the post-render hooks, then the UI, and swaps; headless it only lays the UI out. Input edges
// (pressed this frame) are cleared at the end of Render(), so input set from code between frames is seen by
// the next frame.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class Renderer;
class World;

struct DisplayOptions {
  bool headless = false;
  WindowOptions window;
  FontFiles fonts;
  std::filesystem::path contentRoot;  // resolves image paths (sprites, billboard textures)
};

class Display {
 public:
  using PostRender = std::function<void(Renderer& renderer, const Camera& camera)>;

  static std::unique_ptr<Display> Create(World& world, const DisplayOptions& options, std::string& error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  void Attach();
  void Detach();

  bool Headless() const { return _window == nullptr; }
  Input& GetInput() { return _input; }
  UiSystem& Ui() { return _ui; }
  // Null when headless.
  Window* GetWindow() const { return _window.get(); }
  Renderer* GetRenderer() const { return _renderer.get(); }
  Vec2 ScreenSize() const { return _ui.ScreenSize(); }
  // Runs after the scene is drawn and before the UI (screen passes, debug drawing).
  void AddPostRender(PostRender hook) { _postRender.push_back(std::move(hook)); }

  void Poll();
  void Render();
  // Draws the current state into a fresh frame and writes it as PNG. Fails headless.
  bool SaveScreenshot(const std::filesystem::path& path, std::string& error);

 private:
  Display(World& world) : _world(world), _ui(world) {}
  void DrawFrame();

  World& _world;
  Input _input;
  UiSystem _ui;
  SceneRenderer _scene;
  std::unique_ptr<Window> _window;
  std::unique_ptr<Renderer> _renderer;
  std::vector<PostRender> _postRender;
  bool _attached = false;
};

}  // namespace engine
