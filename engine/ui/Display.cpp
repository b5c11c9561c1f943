/*
 * Connects the window, input, UI and scene drawing to the World's frame hooks. Poll feeds input to
 * the UI, and Render draws it through DrawFrame, which SaveScreenshot shares. Whether a renderer
 * exists decides between drawing and mere layout. The hooks capture this, so they have to be
 * removed before the Display goes away, which the destructor does through Detach.
 */
#include "engine/ui/Display.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/Renderer.h"

namespace engine {

std::unique_ptr<Display> Display::Create(World& world, const DisplayOptions& options, std::string& error) {
  std::unique_ptr<Display> display(new Display(world));
  SceneRenderer::RegisterComponents(world.Registry());
  // The unique_ptr is handed to the caller, but the object keeps its address, so the lambda can
  // hold this raw pointer.
  Display* self = display.get();
  display->_ui.SetWorldToScreen([self](Vec3 world, Vec2& screen) {
    CameraComponent* camera = CameraComponent::Main(self->_world);
    const Vec2 size = self->_ui.ScreenSize();
    // Without a main camera the result is false and screen is left unset.
    return camera && camera->View().WorldToScreen(world, size.x, size.y, screen);
  });
  if (options.headless) return display;
  display->_window = Window::Open(options.window, error);
  // Returning null destroys the half-built Display; Detach does nothing then, since Attach has not
  // run.
  if (!display->_window) return nullptr;
  display->_renderer = Renderer::Create(*display->_window, {options.fonts, options.contentRoot}, error);
  if (!display->_renderer) return nullptr;
  display->_ui.SetScreenSize(
      {static_cast<float>(display->_window->Width()), static_cast<float>(display->_window->Height())});
  return display;
}

Display::~Display() {
  Detach();
  // GL objects go before the context that owns them.
  _renderer.reset();
  _window.reset();
}

void Display::Attach() {
  _world.SetInputPoll([this] { Poll(); });
  _world.SetRender([this] { Render(); });
  _attached = true;
}

void Display::Detach() {
  if (!_attached) return;
  _world.SetInputPoll(nullptr);
  _world.SetRender(nullptr);
  _attached = false;
}

void Display::Poll() {
  if (_window) {
    _window->PollEvents(_input);
    if (auto focus = _window->TakeFocusChange()) _world.SetFocus(*focus);
    _ui.SetScreenSize({static_cast<float>(_window->Width()), static_cast<float>(_window->Height())});
  }
  // Comes after the resize, so pointer events are matched against this frame's window size.
  _ui.Process(_input);
  if (_input.QuitRequested()) _world.RequestQuit();
}

void Display::DrawFrame() {
  _scene.Draw(_world, *_renderer, _world.GetTime().UnscaledDeltaTime());
  if (!_postRender.empty()) {
    if (CameraComponent* main = CameraComponent::Main(_world)) {
      // Taken once, so all hooks get the same view even if one of them moves the camera.
      const Camera camera = main->View();
      for (const PostRender& hook : _postRender) hook(*_renderer, camera);
    }
  }
  _ui.Draw(_renderer->Ui());
  _renderer->EndFrame();
}

void Display::Render() {
  if (_renderer) {
    DrawFrame();
    _window->Swap();
  } else {
    _ui.Layout();
  }
  _input.BeginFrame();
}

bool Display::SaveScreenshot(const std::filesystem::path& path, std::string& error) {
  if (!_renderer) {
    error = "no screenshot without a window (headless run)";
    return false;
  }
  DrawFrame();
  // Read before the swap, after which the contents of a GL back buffer are undefined. Unlike
  // Render, this path does not call BeginFrame, so pressed edges stay for the next frame.
  const Bitmap frame = _renderer->ReadFrame();
  _window->Swap();
  if (!frame.WritePng(path)) {
    error = "cannot write " + path.string();
    return false;
  }
  log::Info("Display: wrote screenshot {} ({}x{})", path.string(), frame.Width(), frame.Height());
  return true;
}

}  // namespace engine
