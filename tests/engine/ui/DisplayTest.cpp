/*
 * Runs a Display without a window beside a World and checks that input, quit requests and
 * world-space canvases take effect. Input is written straight into the display's Input object, and
 * World::Frame carries it to widgets and components once the display is attached. Layout and hit
 * tests can also be driven directly through Ui(), without running a frame.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Display.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// Input set from code between frames (tests, the autoplay script) reaches the widgets in the next frame.
TEST(DisplayTest, HeadlessFramesRouteInputSetBetweenFrames) {
  World world;
  std::string error;
  DisplayOptions options;
  options.headless = true;
  auto display = Display::Create(world, options, error);
  ASSERT_NE(display, nullptr) << error;
  display->Attach();
  EXPECT_TRUE(display->Headless());

  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  GameObject& play = world.CreateObject("Play", nullptr, &canvas.GetTransform());
  play.AddComponent<RectTransform>().sizeDelta = {200, 100};
  play.AddComponent<Image>();
  int clicks = 0;
  const Subscription listener = play.AddComponent<Button>().AddClickListener([&] { ++clicks; });

  Input& input = display->GetInput();
  input.SetKey(Key::Space, true);
  input.SetMousePosition(960, 540);
  // Press and release both happen before the frame, so the click must be counted although the
  // button is already up when the frame begins.
  input.SetMouseButton(0, true);
  input.SetMouseButton(0, false);
  bool sawSpace = false;
  struct Probe : Component {
    Input* input = nullptr;
    bool* saw = nullptr;
    // The key-down edge exists only within the frame, so it is sampled from Update. The OR keeps
    // one sighting through later frames.
    void Update(float) override { *saw = *saw || input->GetKeyDown(Key::Space); }
  };
  auto& probe = world.CreateObject("Probe").AddComponent<Probe>();
  probe.input = &input;
  probe.saw = &sawSpace;

  world.Frame(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(sawSpace);
  EXPECT_FALSE(input.GetKeyDown(Key::Space));  // the edge is gone after the frame
  EXPECT_TRUE(input.GetKey(Key::Space));
  world.Frame(1.0f / 60);
  EXPECT_EQ(clicks, 1);

  EXPECT_FALSE(display->SaveScreenshot("unused.png", error));
  EXPECT_NE(error.find("headless"), std::string::npos);
}

TEST(DisplayTest, QuitFromTheWindowSystemEndsTheWorld) {
  World world;
  std::string error;
  DisplayOptions options;
  options.headless = true;
  auto display = Display::Create(world, options, error);
  display->Attach();
  display->GetInput().RequestQuit();
  world.Frame(1.0f / 60);
  EXPECT_TRUE(world.QuitRequested());
}

TEST(DisplayTest, WorldSpaceCanvasFollowsItsObjectThroughTheMainCamera) {
  World world;
  std::string error;
  DisplayOptions options;
  options.headless = true;
  auto display = Display::Create(world, options, error);
  GameObject& eye = world.CreateObject("Camera");
  eye.GetTransform().SetPosition({0, 10, 0});
  // The view is straight down, so +Y would be parallel to it and could not serve as up; +Z is used
  // instead.
  eye.GetTransform().LookAt({0, 0, 0}, {0, 0, 1});
  eye.AddComponent<CameraComponent>();

  GameObject& bar = world.CreateObject("HealthBar");
  bar.AddComponent<Canvas>().worldSpace = true;
  bar.AddComponent<RectTransform>().sizeDelta = {100, 20};
  bar.AddComponent<Image>();
  // The display is not attached here, so the test calls Layout itself after each move.
  display->Ui().Layout();
  ScreenRect r = bar.GetComponent<RectTransform>()->GetScreenRect();
  // The object sits at the middle of the view, (960, 540). Half of the 100x20 size is taken off,
  // giving 910 and 530.
  EXPECT_NEAR(r.x, 910, 1e-2);
  EXPECT_NEAR(r.y, 530, 1e-2);
  EXPECT_EQ(display->Ui().HitTest({960, 540}), &bar);

  bar.GetTransform().SetPosition({2, 0, 0});  // world +X is to the right on screen
  display->Ui().Layout();
  EXPECT_GT(bar.GetComponent<RectTransform>()->GetScreenRect().x, 960);
  bar.GetTransform().SetPosition({0, 20, 0});  // behind the camera: not shown, not hit
  display->Ui().Layout();
  EXPECT_EQ(display->Ui().HitTest({960, 540}), nullptr);
}

}  // namespace
}  // namespace engine
