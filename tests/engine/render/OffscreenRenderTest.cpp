/*
 * Draws one frame with an offscreen SDL window and compares single pixels with the colours
 * expected there. The fixture opens the window first and creates the renderer on it. The frame
 * goes through the 3D passes, then the 2D painter, and is read back as a Bitmap. Expected pixel
 * positions follow from the camera: about 20.8 pixels a unit at a distance of 10, and more for
 * surfaces nearer to it.
 */
#include <gtest/gtest.h>

#include "tests/engine/render/GlDriverPin.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Quat.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

::testing::AssertionResult Near(Pixel p, Color c, int tolerance = 4) {
  auto diff = [](std::uint8_t v, float want) {
    // The wanted channel is cut down to a whole number, so 0.5 becomes 127; the tolerance absorbs
    // this and the renderer's own rounding.
    return std::abs(static_cast<int>(v) - static_cast<int>(want * 255));
  };
  if (diff(p.r, c.r) <= tolerance && diff(p.g, c.g) <= tolerance && diff(p.b, c.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel " << int(p.r) << "," << int(p.g) << "," << int(p.b)
                                       << " wanted " << c.r << "," << c.g << "," << c.b;
}

class OffscreenRenderTest : public ::testing::Test {
 protected:
  // Has to be set before SDL starts its video system, which reads the variable to choose a driver.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  void SetUp() override {
    std::string error;
    window = Window::Open({"test", 320, 240, true, false, true}, error);
    ASSERT_NE(window, nullptr) << error;
    renderer = Renderer::Create(*window, {{}, ARENA_CONTENT_DIR}, error);
    ASSERT_NE(renderer, nullptr) << error;
    // Light straight down, so surfaces facing up show their colour exactly.
    renderer->Light() = {{0, -1, 0}, Color::White(), 0.35f};
  }

  // Members are destroyed in reverse order, so the renderer goes before the window it was created
  // on.
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(OffscreenRenderTest, SolidsBillboardsAndUiLandWhereExpected) {
  const std::filesystem::path sprite = std::filesystem::temp_directory_path() / "arena_render_sprite.png";
  Bitmap red(2, 2);
  // Four bytes a pixel: only red and alpha are written, and green and blue are expected to be zero
  // already.
  for (int i = 0; i < 4; ++i) red.Data()[i * 4] = 255, red.Data()[i * 4 + 3] = 255;
  ASSERT_TRUE(red.WritePng(sprite));

  Camera camera;  // straight down from 10 units: world +X is screen right
  camera.position = {0, 10, 0};
  camera.target = {0, 0, 0};
  // The floor is 40 units wide and the view about 15, so it fills the whole frame and is what
  // shows wherever nothing else is drawn.
  const SolidDraw solids[] = {
      {Shape::Plane, Mat4::Scaling({40, 1, 40}), {0, 1, 0, 1}, Color::White()},
      {Shape::Box, Mat4::Scaling({2, 2, 2}), {1, 0, 0, 1}, Color::White()},
      {Shape::Box, Mat4::Translation({3, 0, 0}), Color::White(), {0, 0, 1, 1}},  // white tinted blue
      {Shape::Sphere, Mat4::Translation({0, 0, -3}), {1, 1, 0, 1}, Color::White()},
      {Shape::Box, Mat4::Translation({0, 0, 3}), {1, 1, 1, 0.5f}, Color::White()},  // see-through
  };
  // At height 2 the billboard is only 8 units from the camera, where a unit is about 26 pixels:
  // 160 - 3 * 26 = 82, the column probed below.
  const BillboardDraw billboards[] = {{{-3, 2, 0}, {2, 2}, {1, 0, 1, 1}, ""}};

  renderer->BeginFrame({0, 0, 0, 1}, 1.0f / 60);
  renderer->DrawSolids(camera, solids);
  renderer->DrawBillboards(camera, billboards);
  UiPainter& ui = renderer->Ui();
  ui.FillQuad(Quad2D::FromRect(0, 0, 40, 40), Color::White());
  // Half of 60 pixels is filled, columns 250 to 280, so the probes at 260 and 300 fall on either
  // side.
  ui.FillQuad(Quad2D::FromRect(250, 190, 60, 40), {1, 1, 0, 1}, "", 0.5f, FillMethod::Horizontal);
  // The centre is (280, 40). A quarter turn covers the top right, where (295, 20) lies, and leaves
  // (260, 60) at the bottom left open.
  ui.FillQuad(Quad2D::FromRect(250, 10, 60, 60), {0, 1, 1, 1}, "", 0.25f, FillMethod::Radial360);
  // Rows 40 to 80 filled by half from the bottom means 60 to 80: row 75 is painted and row 45 is
  // not.
  ui.FillQuad(Quad2D::FromRect(110, 40, 30, 40), {1, 0, 1, 1}, "", 0.5f, FillMethod::Vertical);
  ui.FillQuad(Quad2D::FromRect(60, 0, 20, 20), Color::White(), sprite.string());
  ui.FillQuad(Quad2D::FromRect(90, 0, 20, 20), {1, 1, 1, 0.5f});
  // The quad drawn next reaches column 60, past the clip's right edge at 20, so column 40 must
  // stay floor.
  ui.PushClip({0, 100}, {20, 140});
  ui.FillQuad(Quad2D::FromRect(0, 90, 60, 40), {0, 1, 1, 1});
  ui.PopClip();
  TextStyle style;
  style.size = 28;
  ui.DrawText(Quad2D::FromRect(10, 150, 200, 40), style, "Hello <b>Arena</b>");
  renderer->EndFrame();
  // Read before the swap, since the back buffer's content is not defined afterwards.
  const Bitmap frame = renderer->ReadFrame();
  window->Swap();
  // The painter was given a path and not the pixels, so the file is kept until the frame is
  // finished.
  std::filesystem::remove(sprite);

  ASSERT_EQ(frame.Width(), 320);
  ASSERT_EQ(frame.Height(), 240);
  EXPECT_TRUE(Near(frame.At(160, 120), {1, 0, 0}));  // red box in the middle
  // The box's top is 9.5 units from the camera, where a unit is about 21.9 pixels: 160 + 3 * 21.9
  // gives 226.
  EXPECT_TRUE(Near(frame.At(226, 120), {0, 0, 1}));  // the tint applied to a white box
  EXPECT_TRUE(Near(frame.At(160, 185), {1, 1, 0}));  // sphere behind (-Z is screen down)
  EXPECT_TRUE(Near(frame.At(82, 120), {1, 0, 1}));
  EXPECT_TRUE(
      Near(frame.At(160, 54), {0.5f, 1, 0.5f}));     // half-transparent white over the floor   // billboard
  EXPECT_TRUE(Near(frame.At(200, 60), {0, 1, 0}));   // floor
  EXPECT_TRUE(Near(frame.At(20, 20), {1, 1, 1}));    // UI over the scene
  EXPECT_TRUE(Near(frame.At(260, 210), {1, 1, 0}));  // filled half
  EXPECT_TRUE(Near(frame.At(300, 210), {0, 1, 0}));  // unfilled half shows the floor
  EXPECT_TRUE(Near(frame.At(295, 20), {0, 1, 1}));   // radial quarter: top right
  EXPECT_TRUE(Near(frame.At(260, 60), {0, 1, 0}));   // not bottom left
  EXPECT_TRUE(Near(frame.At(125, 75), {1, 0, 1}));   // vertical fill grows from the bottom
  EXPECT_TRUE(Near(frame.At(125, 45), {0, 1, 0}));
  EXPECT_TRUE(Near(frame.At(70, 10), {1, 0, 0}));         // sprite
  EXPECT_TRUE(Near(frame.At(100, 10), {0.5f, 1, 0.5f}));  // half-transparent white over green
  EXPECT_TRUE(Near(frame.At(10, 110), {0, 1, 1}));        // inside the clip
  EXPECT_TRUE(Near(frame.At(40, 110), {0, 1, 0}));        // clipped away

  int bright = 0;
  for (int y = 150; y < 190; ++y) {
    // The floor behind the text has no red or blue, so pixels high in both can only come from the
    // glyphs.
    for (int x = 10; x < 210; ++x) bright += frame.At(x, y).r > 200 && frame.At(x, y).b > 200;
  }
  EXPECT_GT(bright, 100) << "no text drawn";

  const std::filesystem::path shot = std::filesystem::temp_directory_path() / "arena_render_shot.png";
  ASSERT_TRUE(frame.WritePng(shot));
  // Reading the saved frame back checks that size and colour survive the PNG round trip.
  const Bitmap back = Bitmap::ReadFile(shot);
  std::filesystem::remove(shot);
  ASSERT_EQ(back.Width(), 320);
  EXPECT_TRUE(Near(back.At(160, 120), {1, 0, 0}));
}

}  // namespace
}  // namespace engine
