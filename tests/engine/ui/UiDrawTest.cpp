/*
 * Renders small widget trees and one full display offscreen, reads the pixels back and compares
 * samples with colours worked out by hand. The first test drives window, renderer and UiSystem
 * itself: size the screen, begin a frame, draw, end it, then read. The second leaves the drawing
 * to Display and World::Frame and takes its pixels from a screenshot file. The last one checks the
 * error reported when there is nothing to open a window on. The video driver is picked through
 * process-wide environment variables, which each test sets or clears for itself, so the tests can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "tests/engine/render/GlDriverPin.h"

#include <cstdlib>

#include "UiScene.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Display.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Compares red, green and blue separately and leaves alpha out. The wanted channel is cut to an
// integer, so 0.625 becomes 159 (from 159.375); the tolerance absorbs that and the rounding done
// in blending.
bool Near(Pixel p, Color c, int tolerance = 4) {
  auto diff = [](std::uint8_t v, float want) {
    return std::abs(static_cast<int>(v) - static_cast<int>(want * 255));
  };
  return diff(p.r, c.r) <= tolerance && diff(p.g, c.g) <= tolerance && diff(p.b, c.b) <= tolerance;
}

// Converts the channels to decimal text, because streaming a std::uint8_t directly would print it
// as a character.
std::string Show(Pixel p) {
  return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

// A menu authored at 1920x1080 drawn into a 480x270 window (scale 1/4).
TEST(UiDrawTest, WidgetsLandWhereTheLayoutPutsThem) {
  // SDL reads this when its video part starts, so it has to be set before the window is opened.
  // The final 1 replaces a value that is already there.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  auto window = Window::Open({"ui", 480, 270, true, false, true}, error);
  ASSERT_NE(window, nullptr) << error;
  // Declared after the window, so it is destroyed before the window it was created on.
  auto renderer = Renderer::Create(*window, {{}, ARENA_CONTENT_DIR}, error);
  ASSERT_NE(renderer, nullptr) << error;

  testing::UiScene s;
  GameObject& menu = s.Canvas("Menu");
  s.Fill(menu, "Background").AddComponent<Image>().color = {0, 0, 0.5f, 1};
  GameObject& play = s.Rect(menu, "Play", {0.5f, 0}, {0, 200}, {400, 200});  // bottom centre
  play.AddComponent<Image>().color = {1, 0, 0, 1};
  play.AddComponent<Button>();
  GameObject& bar = s.Rect(menu, "Xp", {0, 1}, {400, -100}, {800, 80});  // top left
  auto& xp = bar.AddComponent<Image>();
  xp.color = {0, 1, 0, 1};
  // The bar covers x 0..200 in window pixels, so a quarter ends at x 50; the samples at x 25 and x
  // 100 lie on either side of that edge.
  xp.SetFillAmount(0.25f);
  GameObject& label = s.Rect(menu, "Title", {0.5f, 1}, {0, -300}, {1600, 200});
  auto& title = label.AddComponent<Text>();
  title.text = "ARENA";
  title.fontSize = 160;
  title.alignment = "MiddleCenter";
  title.color = {1, 1, 0, 1};
  // A faded popup: half of a half, over the menu's right side.
  GameObject& popup = s.Canvas("Popup", 10);
  // Alphas of nested groups multiply: 0.5 * 0.5 = 0.25. White at 0.25 over the background {0, 0,
  // 0.5} gives red and green 0.25 and blue 0.25 + 0.75 * 0.5 = 0.625.
  popup.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& panel = s.Rect(popup, "Panel", {1, 0.5f}, {-200, 0}, {400, 400});
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  panel.AddComponent<Image>().color = Color::White();
  // If drawn, it would cover x 0..50 and y 220..270 in the window; the sample at (25, 245) is its
  // middle.
  GameObject& hidden = s.Rect(popup, "Hidden", {0, 0}, {100, 100}, {200, 200});
  hidden.AddComponent<Image>().color = Color::White();
  hidden.SetActive(false);

  // Sets the scale, 480 / 1920 = 1/4, and makes pointer positions window pixels, which the press
  // at (240, 230) below relies on.
  s.ui.SetScreenSize({480, 270});
  renderer->BeginFrame({0, 0, 0, 1}, 1.0f / 60);
  s.ui.Draw(renderer->Ui());
  renderer->EndFrame();
  const Bitmap frame = renderer->ReadFrame();

  const struct {
    int x, y;
    Color color;
    const char* what;
  } samples[] = {
      {240, 230, {1, 0, 0}, "play button, bottom centre (screen y 195..245)"},
      {240, 185, {0, 0, 0.5f}, "above the button: background"},
      {25, 25, {0, 1, 0}, "xp bar (x 0..200), filled quarter"},
      {100, 25, {0, 0, 0.5f}, "xp bar beyond the fill"},
      {430, 135, {0.25f, 0.25f, 0.625f}, "popup panel at a quarter opacity over the background"},
      {25, 245, {0, 0, 0.5f}, "inactive popup element is not drawn"},
  };
  for (const auto& sample : samples) {
    const Pixel p = frame.At(sample.x, sample.y);
    EXPECT_TRUE(Near(p, sample.color)) << sample.what << ": " << Show(p);
  }
  // The title box covers y 50..100, and the scan adds 5 pixels above and below. The wide tolerance
  // also counts slightly blended glyph pixels; 200 of the 12000 scanned prove that text is there,
  // not what shape it has.
  int yellow = 0;
  for (int y = 45; y < 105; ++y) {
    for (int x = 140; x < 340; ++x) yellow += Near(frame.At(x, y), {1, 1, 0}, 40);
  }
  EXPECT_GT(yellow, 200) << "title text missing";

  // Pressed, the button shows its pressed tint.
  s.ui.PointerDown({240, 230});
  // The first bitmap was read before the press, so the tint can only be seen in a newly drawn
  // frame.
  renderer->BeginFrame({0, 0, 0, 1}, 1.0f / 60);
  s.ui.Draw(renderer->Ui());
  renderer->EndFrame();
  const Pixel pressed = renderer->ReadFrame().At(240, 230);
  // 0.78 * 255 is cut to 198, so red from 194 to 202 passes while the unpressed 255 fails.
  EXPECT_TRUE(Near(pressed, {0.78f, 0, 0})) << Show(pressed);
}

// The whole wiring: scene objects with a camera and a solid, a UI canvas, World frames, a screenshot file.
TEST(UiDrawTest, DisplayScreenshotShowsSceneAndUi) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Declared before the display, so the world outlives the display created on it.
  World world;
  std::string error;
  DisplayOptions options;
  options.window = {"display", 384, 216, true, false, true};
  auto display = Display::Create(world, options, error);
  ASSERT_NE(display, nullptr) << error;
  display->Attach();
  display->GetRenderer()->Light() = {{0, -1, 0}, Color::White(), 0.35f};  // floor shows its exact colour

  GameObject& eye = world.CreateObject("Camera");
  eye.GetTransform().SetPosition({0, 10, 0});
  // The camera looks straight down, parallel to the Y axis, so Z has to serve as the up direction.
  eye.GetTransform().LookAt({0, 0, 0}, {0, 0, 1});
  eye.AddComponent<CameraComponent>().clearColor = {0, 0, 0, 1};
  GameObject& floor = world.CreateObject("Floor");
  floor.GetTransform().SetLocalScale({100, 1, 100});
  auto& mesh = floor.AddComponent<MeshRenderer>();
  mesh.shape = "Plane";
  mesh.color = {0, 0.5f, 0, 1};
  // Tint multiplies the colour channel by channel: green 0.5 * 2 = 1, while red and blue stay 0.
  mesh.tint = {1, 2, 1, 1};  // tinted to full green

  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  GameObject& corner = world.CreateObject("Corner", nullptr, &canvas.GetTransform());
  auto& rt = corner.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  // With both anchors on one point there is no stretch, so this is the full size; the zero pivot
  // puts the square's own bottom-left corner on that of the canvas.
  rt.sizeDelta = {200, 200};
  corner.AddComponent<Image>().color = {1, 0, 1, 1};

  // Nothing here calls Draw: with the display attached, this one frame produces the picture that
  // is saved below.
  world.Frame(1.0f / 60);
  const auto path = std::filesystem::temp_directory_path() / "arena_display_shot.png";
  ASSERT_TRUE(display->SaveScreenshot(path, error)) << error;
  const Bitmap shot = Bitmap::ReadFile(path);
  // Removed as soon as it is in memory, so a failing check below leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(shot.Width(), 384);
  EXPECT_TRUE(Near(shot.At(192, 108), {0, 1, 0})) << Show(shot.At(192, 108));
  // 200 reference units at scale 0.2 make a 40 px square in the bottom-left corner.
  EXPECT_TRUE(Near(shot.At(20, 196), {1, 0, 1})) << Show(shot.At(20, 196));
  // 20 pixels to the right of the square's edge at x 40, so the floor must show here.
  EXPECT_TRUE(Near(shot.At(60, 196), {0, 1, 0})) << Show(shot.At(60, 196));
}

// Without a chosen SDL driver, an X11 display or a Wayland one, creation has to fail with a
// message. The variables are not put back afterwards; the tests above set the driver they need
// themselves.
TEST(UiDrawTest, NoDisplayIsReportedInsteadOfAnInvisibleWindow) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  World world;
  std::string error;
  auto display = Display::Create(world, {}, error);
  EXPECT_EQ(display, nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
