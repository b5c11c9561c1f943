#include <gtest/gtest.h>

#include <cstdlib>

#include "UiScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:libgallium\nleak:dri\n";
}

namespace engine {
namespace {

bool Near(Pixel p, Color c, int tolerance = 4) {
  auto diff = [](std::uint8_t v, float want) {
    return std::abs(static_cast<int>(v) - static_cast<int>(want * 255));
  };
  return diff(p.r, c.r) <= tolerance && diff(p.g, c.g) <= tolerance && diff(p.b, c.b) <= tolerance;
}

std::string Show(Pixel p) {
  return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

// A menu authored at 1920x1080 drawn into a 480x270 window (scale 1/4).
TEST(UiDrawTest, WidgetsLandWhereTheLayoutPutsThem) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  auto window = Window::Open({"ui", 480, 270, true, false, true}, error);
  ASSERT_NE(window, nullptr) << error;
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
  xp.SetFillAmount(0.25f);
  GameObject& label = s.Rect(menu, "Title", {0.5f, 1}, {0, -300}, {1600, 200});
  auto& title = label.AddComponent<Text>();
  title.text = "ARENA";
  title.fontSize = 160;
  title.alignment = "MiddleCenter";
  title.color = {1, 1, 0, 1};
  // A faded popup: half of a half, over the menu's right side.
  GameObject& popup = s.Canvas("Popup", 10);
  popup.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& panel = s.Rect(popup, "Panel", {1, 0.5f}, {-200, 0}, {400, 400});
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  panel.AddComponent<Image>().color = Color::White();
  GameObject& hidden = s.Rect(popup, "Hidden", {0, 0}, {100, 100}, {200, 200});
  hidden.AddComponent<Image>().color = Color::White();
  hidden.SetActive(false);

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
  int yellow = 0;
  for (int y = 45; y < 105; ++y) {
    for (int x = 140; x < 340; ++x) yellow += Near(frame.At(x, y), {1, 1, 0}, 40);
  }
  EXPECT_GT(yellow, 200) << "title text missing";

  // Pressed, the button shows its pressed tint.
  s.ui.PointerDown({240, 230});
  renderer->BeginFrame({0, 0, 0, 1}, 1.0f / 60);
  s.ui.Draw(renderer->Ui());
  renderer->EndFrame();
  const Pixel pressed = renderer->ReadFrame().At(240, 230);
  EXPECT_TRUE(Near(pressed, {0.78f, 0, 0})) << Show(pressed);
}

}  // namespace
}  // namespace engine
