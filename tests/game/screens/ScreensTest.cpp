/*
 * Runs the client on a hidden 1280 by 720 window, takes screenshots and checks colours at chosen
 * pixels. Most sample points come from the UI layout or the main camera's projection, so they move
 * with the content. Each test gets its own world, display, context and temporary profile; the
 * display and the bindings must be in place before the first scene loads. A test then runs frames
 * until a screen is reached, runs some more so that it settles, and only then takes the picture.
 * Where no OpenGL display can be created, the tests are skipped.
 */
#include "tests/engine/render/GlDriverPin.h"

#include "game/app/AppComponents.h"
#include "game/app/AutoplayScript.h"
#include "game/app/BetweenSceneController.h"
#include "game/base/MachineState.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/AppOptions.h"
#include "game/ui/WindowManager.h"

#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/render/Bitmap.h"
#include "engine/render/CameraComponent.h"
#include "engine/ui/Display.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace game;

fs::path MakeTemp() {
  // mkdtemp needs the six X at the end and overwrites them in place with a unique suffix, so the
  // pattern has to be a writable string.
  std::string pattern = (fs::temp_directory_path() / "arena-screens-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// An unweighted sum of the three channels, good for comparing pixels with each other rather than
// as a measure of perceived light.
int Brightness(const engine::Bitmap& image, engine::Vec2 at) {
  auto p = image.At(static_cast<int>(at.x), static_cast<int>(at.y));
  return p.r + p.g + p.b;
}

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads these variables when it starts its video and audio, so they are set before the
    // display is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::DisplayOptions options;
    options.window.width = 1280;
    options.window.height = 720;
    options.window.hidden = true;
    options.window.allowOffscreen = true;
    options.contentRoot = ARENA_CONTENT_DIR;
    std::string error;
    display = engine::Display::Create(world, options, error);
    // The skip returns from SetUp and the test body does not run, so the tests can use `display`
    // without a null check. TearDown still runs and removes the profile.
    if (!display) GTEST_SKIP() << "no OpenGL here: " << error;
    display->Attach();
    RegisterAppComponents(world.Registry());
    auto app = std::make_shared<AppOptions>();
    app->contentDir = ARENA_CONTENT_DIR;
    app->profileDir = profile;
    app->headless = true;  // no audio device in tests
    // Bound before Build so that whatever the context creates can already resolve the options.
    context.GetContainer().BindInstance(app);
    ASSERT_TRUE(context.Build("AppContext"));
    world.Scenes().LoadScene("Init");
  }
  void TearDown() override { fs::remove_all(profile); }
  // Game time moves 1/60 s per frame while the limit is real time. There is no sleep, so frames
  // run as fast as the machine allows. The condition is tested after a frame, so at least one
  // frame runs.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      world.Frame(1.0f / 60.0f);
      if (done()) return true;
    }
    return false;
  }
  // Counts game time only: 60 frames are one second for animations, however long they take to
  // draw.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  bool MenuShown() {
    // MainScene can be active while a BetweenSceneController still exists, so the menu counts as
    // shown only once that object is gone.
    return world.ActiveScene() && world.ActiveScene()->Name() == "MainScene" &&
           !world.FindObjectOfType<BetweenSceneController>(true);
  }
  // Kept in $ARENA_SCREENSHOT_DIR when set, for a person to look at.
  engine::Bitmap Shot(const std::string& name) {
    const char* keep = std::getenv("ARENA_SCREENSHOT_DIR");
    // Without the variable the picture goes into the profile folder and is deleted with it in
    // TearDown.
    fs::path file = (keep ? fs::path(keep) : profile) / (name + ".png");
    std::string error;
    EXPECT_TRUE(display->SaveScreenshot(file, error)) << error;
    engine::Bitmap image = engine::Bitmap::ReadFile(file);
    EXPECT_EQ(image.Width(), 1280);
    return image;
  }
  // Gives {-1, -1} for a missing object or one without a RectTransform. Without a scene the whole
  // world is searched.
  engine::Vec2 Centre(const std::string& path, engine::Scene* scene = nullptr) {
    engine::GameObject* object = scene ? scene->Find(path) : world.FindObject(path);
    if (!object) return {-1, -1};
    auto* rect = object->GetComponent<engine::RectTransform>();
    return rect ? rect->GetScreenRect().Center() : engine::Vec2{-1, -1};
  }

  fs::path profile = MakeTemp();
  // The display and the context are both made from this world, so they are declared after it and
  // destroyed before it.
  engine::World world{ARENA_CONTENT_DIR};
  std::unique_ptr<engine::Display> display;
  engine::di::ApplicationContext context{world};
};

TEST_F(ScreensTest, LoadingMenuSettingsAndModeChooser) {
  // The loading screen: its backdrop and the progress bar's track.
  ASSERT_TRUE(RunUntil([&] { return world.FindObject("Loading/Progress") != nullptr; }));
  Frames(2);
  auto loading = Shot("loading");
  engine::Vec2 bar = Centre("Loading/Progress");
  ASSERT_GT(bar.x, 0);
  EXPECT_NE(Brightness(loading, bar), Brightness(loading, {20, 20}))
      << "the bar stands out from the backdrop";

  // The menu, with the play button drawn where the layout put it.
  ASSERT_TRUE(RunUntil([&] { return MenuShown(); }));
  Frames(2);
  auto menu = Shot("menu");
  engine::Vec2 play = Centre("Menu/Play");
  auto green = menu.At(static_cast<int>(play.x), static_cast<int>(play.y) - 30);
  EXPECT_GT(green.g, green.r + 60) << "the play button is green";

  // The settings popup over the dimmed menu.
  engine::Vec2 sideButton = Centre("Menu/Attributes");
  // Taken from the picture made before the click, at the same pixel that is sampled again behind
  // the popup.
  int before = Brightness(menu, sideButton);
  ASSERT_TRUE(display->Ui().Click(*world.FindObject("Menu/TopBar/Settings")));
  Frames(60);
  auto settings = Shot("settings");
  // At least a quarter of the light must go: from 400, the pixel has to fall below 300.
  EXPECT_LT(Brightness(settings, sideButton), before * 3 / 4) << "the menu behind the popup is dimmed";
  auto& windows = context.GetContainer().Resolve<WindowManager>();
  ASSERT_EQ(windows.Count(), 1);
  // The popup has to be gone before Play is clicked, hence the frames that follow.
  windows.HideAll();
  Frames(40);

  // The game-mode chooser from the play button when two modes are on.
  context.GetContainer().Resolve<StaticDataHolder>().GetConfig<GameModeConfig>()->EnabledTwoModes = true;
  ASSERT_TRUE(display->Ui().Click(*world.FindObject("Menu/Play")));
  Frames(60);
  auto chooser = Shot("mode-chooser");
  // The click on Play must only open the chooser; the state machine stays in the menu until a mode
  // is picked.
  EXPECT_EQ(context.GetContainer().Resolve<MachineState>().Actual()->Id(), "MenuState");
  // The popup lives in the persistent scene, not in MainScene.
  ASSERT_NE(world.PersistentScene().Find("PopupGameMode"), nullptr);
  EXPECT_NE(Brightness(chooser, play), Brightness(menu, play)) << "the chooser covers the menu";
}

// The match scene from above: the arena's floor and walls in their own colours and the capsule on the floor,
// sampled where the main camera projects them.
TEST_F(ScreensTest, MatchShowsTheArenaFromAboveWithTheCapsule) {
  // Into the match the way --autoplay goes: play, then the first mode if the chooser opens.
  AutoplayScript autoplay(world, display->Ui());
  ASSERT_TRUE(RunUntil([&] {
    // One autoplay step follows each frame, so a click is handled by the next frame before the
    // script looks again.
    autoplay.Step();
    return world.ActiveScene() && world.ActiveScene()->Name() == "Game" &&
           !world.FindObjectOfType<BetweenSceneController>(true);
  }));
  Frames(30);
  auto match = Shot("match");
  engine::CameraComponent* camera = engine::CameraComponent::Main(world);
  ASSERT_NE(camera, nullptr);
  engine::GameObject* player = world.FindObject("Player");
  ASSERT_NE(player, nullptr);
  const engine::Vec3 at = player->GetTransform().Position();
  EXPECT_NEAR(at.y, 0, 0.05) << "the capsule stands on the floor";
  // Projects with the picture's own size. No frame runs between the screenshot and these samples,
  // so the camera still stands where it stood when the picture was taken.
  auto sample = [&](engine::Vec3 point) {
    engine::Vec2 screen;
    EXPECT_TRUE(camera->View().WorldToScreen(point, 1280, 720, screen));
    EXPECT_TRUE(screen.x >= 0 && screen.x < 1280 && screen.y >= 0 && screen.y < 720) << "off screen";
    return match.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
  };
  // One unit above the floor position, so the sample hits the capsule's body and not the ground at
  // its foot.
  auto capsule = sample(at + engine::Vec3(0, 1, 0));
  EXPECT_GT(capsule.r, capsule.g + 80) << "the capsule is orange-red";
  auto floor = sample(at + engine::Vec3(5, 0, 4));  // team A's half, bluish grey
  EXPECT_GT(floor.b, floor.r + 20);
  EXPECT_GT(floor.b, 110);
  auto wall = sample({at.x, 3, -30.5f});  // the top of the south wall
  EXPECT_LT(wall.r + wall.g + wall.b, (floor.r + floor.g + floor.b) * 3 / 4)
      << "walls are darker than the floor";
  // Red and blue close together mean a neutral tone, unlike the floor, where blue must lead red by
  // more than 20.
  EXPECT_LT(std::abs(wall.r - wall.b), 40) << "walls are grey";
}

}  // namespace
