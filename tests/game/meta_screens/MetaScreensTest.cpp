// Each meta popup over the real menu (the shipped start-up with its embedded services), at 1280x720 and at
// phone sizes, checked by sampled pixels: the parts that must stand out are where the layout put them, in
// their colours, and inside the window.

#include "tests/engine/render/GlDriverPin.h"

#include "game/app/AppComponents.h"
#include "game/app/BetweenSceneController.h"
#include "game/cloud/ITitleStatisticsStorage.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/platform/AppOptions.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/render/Bitmap.h"
#include "engine/ui/Display.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace game;

// Starts the whole game in a hidden window, opens the popups one after another and judges each by
// single pixels of a saved screenshot. SetUp brings the program to the main menu; from there the
// path is Show, Shot, At with a colour test, then HideAll. At takes its position from the object's
// present layout and not from the picture, so it must be called while the popup is still open. The
// run is repeated for each window size, with a temporary profile that makes the player a new one.
fs::path MakeTemp() {
  std::string pattern = (fs::temp_directory_path() / "arena-meta-screens-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, which is why the pattern is a modifiable
  // string.
  return mkdtemp(pattern.data());
}

// One window size to test. The name becomes part of the test's name and of the screenshot's file
// name, so it must be unique and hold only letters, digits or underscores.
struct Size {
  int width;
  int height;
  const char* name;
};

class MetaScreensTest : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    // SDL reads these when its video and audio start, so they are set before the display is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::DisplayOptions options;
    options.window.width = GetParam().width;
    options.window.height = GetParam().height;
    options.window.hidden = true;
    options.window.allowOffscreen = true;
    options.contentRoot = ARENA_CONTENT_DIR;
    std::string error;
    display = engine::Display::Create(world, options, error);
    ASSERT_NE(display, nullptr) << "no OpenGL here: " << error;
    display->Attach();
    // Component types are registered before any scene or template that names them is loaded.
    RegisterAppComponents(world.Registry());
    auto app = std::make_shared<AppOptions>();
    app->contentDir = ARENA_CONTENT_DIR;
    app->profileDir = profile;
    app->headless = true;  // no audio device in tests
    // Bound before Build, so that services made during the build can already get the options.
    context.GetContainer().BindInstance(app);
    ASSERT_TRUE(context.Build("AppContext"));
    world.Scenes().LoadScene("Init");
    // Start-up passes through other scenes. The menu counts as ready only once MainScene is active
    // and the controller that covers the change of scenes is gone.
    ASSERT_TRUE(RunUntil([&] {
      return world.ActiveScene() && world.ActiveScene()->Name() == "MainScene" &&
             !world.FindObjectOfType<BetweenSceneController>(true);
    }));
    Frames(2);
  }
  void TearDown() override {
    // Released explicitly because `context`, declared last, would otherwise be destroyed before
    // the display.
    display.reset();
    fs::remove_all(profile);
  }
  // The limit is real time, while each frame moves the game on by a fixed 1/60 s. A frame runs
  // before each check, so `done` is first asked after one frame.
  bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(90)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      world.Frame(1.0f / 60.0f);
      if (done()) return true;
    }
    return false;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
  }
  engine::di::Container& c() { return context.GetContainer(); }
  // Kept in $ARENA_SCREENSHOT_DIR when set, for a person to look at.
  engine::Bitmap Shot(const std::string& name) {
    // Without the variable the picture goes to the profile folder and is deleted with it in
    // TearDown. A shot of "menu" at the first size is named menu-desktop.png.
    const char* keep = std::getenv("ARENA_SCREENSHOT_DIR");
    fs::path file = (keep ? fs::path(keep) : profile) / (name + "-" + GetParam().name + ".png");
    std::string error;
    EXPECT_TRUE(display->SaveScreenshot(file, error)) << error;
    engine::Bitmap image = engine::Bitmap::ReadFile(file);
    EXPECT_EQ(image.Width(), GetParam().width);
    return image;
  }
  // Shows the popup as the menu's buttons do and lets its opening animation run out.
  void Show(std::string_view path) {
    auto* popup = c().Resolve<PopupFactory>().GetCustomPopup(path);
    ASSERT_NE(popup, nullptr) << path;
    c().Resolve<WindowManager>().Show(popup, false);
    // 60 frames are one second of game time; a shot taken earlier could catch the popup part-way
    // through its animation.
    Frames(60);
  }
  void HideAll() {
    c().Resolve<WindowManager>().HideAll();
    Frames(40);
  }
  engine::ScreenRect Rect(const std::string& path) {
    engine::GameObject* object = world.FindObject(path);
    EXPECT_NE(object, nullptr) << path;
    // A missing object is reported and gives an empty rectangle, so the test goes on to the
    // remaining checks.
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->GetScreenRect() : engine::ScreenRect{};
  }
  // The pixel at (fx, fy) across the object (0.5, 0.5: its middle; y down), checked to lie inside the window.
  engine::Pixel At(const engine::Bitmap& image, const std::string& path, float fx = 0.5f, float fy = 0.5f) {
    engine::ScreenRect r = Rect(path);
    EXPECT_GE(r.x, 0) << path << " sticks out on the left";
    // One pixel of slack on the far edges allows for rounding in the layout.
    EXPECT_LE(r.x + r.width, image.Width() + 1) << path << " sticks out on the right";
    EXPECT_GE(r.y, 0) << path;
    EXPECT_LE(r.y + r.height, image.Height() + 1) << path;
    // Fractions are of the object's own size: with x 100, width 200 and fx 0.9 the column read is
    // 280.
    return image.At(static_cast<int>(r.x + r.width * fx), static_cast<int>(r.y + r.height * fy));
  }
  // The colour tests compare channels by a margin instead of matching exact values, so blending
  // does not upset them. (40, 160, 80) is green, since 160 exceeds both 100 and 120; a grey is
  // not.
  static bool Green(engine::Pixel p) { return p.g > p.r + 60 && p.g > p.b + 40; }
  // Green is not looked at. White fails because its blue is as high as its red.
  static bool Orange(engine::Pixel p) { return p.r > 180 && p.r > p.b + 100; }
  // The three channels must add up to less than 150, an average below 50 each.
  static bool Dark(engine::Pixel p) { return p.r + p.g + p.b < 150; }

  // Members are built from top to bottom, and the context takes the world as its argument, so the
  // world has to stand above it.
  fs::path profile = MakeTemp();
  engine::World world{ARENA_CONTENT_DIR};
  std::unique_ptr<engine::Display> display;
  engine::di::ApplicationContext context{world};
};

// One start-up serves all the popups, so each is hidden before the next opens; one left open could
// cover the pixels read afterwards.
TEST_P(MetaScreensTest, EachPopupShowsItsPartsInsideTheWindow) {
  // The name field and the reward button on the menu.
  auto menu = Shot("menu");
  EXPECT_TRUE(Orange(At(menu, "Menu/NameField/Edge"))) << "the name field's underline";
  EXPECT_FALSE(Dark(At(menu, "Menu/RewardButton/Button/Play"))) << "the reward button shows";

  Show("Popups/PopupAttributes");
  auto attributes = Shot("attributes");
  EXPECT_TRUE(Green(At(attributes, "PopupAttributes/Panel/Content/BuyList/AttributeItem/Buy", 0.9f)))
      << "a new player can pay the first level: a green buy button";
  EXPECT_TRUE(Orange(At(attributes, "PopupAttributes/Panel/Content/BuyList/AttributeItem/Edge")));
  EXPECT_TRUE(Orange(At(attributes, "PopupAttributes/Panel/Header/Accent")));
  HideAll();

  Show("Popups/PopupShop");
  auto shop = Shot("shop");
  EXPECT_TRUE(Green(At(shop, "PopupShop/Panel/Content/ShopItemSecond/Buy", 0.9f)));
  auto badge = At(shop, "PopupShop/Panel/Content/ShopItemSecond/BonusBadge", 0.05f);
  EXPECT_GT(badge.r, badge.b + 80) << "the red bonus badge";
  HideAll();

  Show("Popups/PopupSkins");
  auto skins = Shot("skins");
  auto picture = At(skins, "PopupSkins/Panel/Content/Show/Stage/Picture");
  // A sum above 600 means an average above 200 per channel, which only a nearly white pixel
  // reaches.
  EXPECT_GT(picture.r + picture.g + picture.b, 600) << "the worn skin's picture, tinted white";
  EXPECT_TRUE(Orange(At(skins, "PopupSkins/Panel/Content/Info/Stars0/S0"))) << "a lit star";
  HideAll();

  Show("Popups/PopupGamePack");
  auto packs = Shot("packs");
  auto icon = At(packs, "PopupGamePack/Panel/Content/Pack0/Icon", 0.1f);
  EXPECT_GT(icon.b, icon.r + 40) << "the first pack's blue icon";
  EXPECT_TRUE(Green(At(packs, "PopupGamePack/Panel/Next", 0.9f)));
  HideAll();

  // The player's own kills put a row on the board, marked as its own.
  auto& statistics = c().Resolve<ITitleStatisticsStorage>();
  statistics.UpdateStatistics("kills", 3);
  bool listed = false;  // the update is not confirmed: read the board until it shows
  ASSERT_TRUE(RunUntil([&] {
    // The answer may come in a later frame, so each attempt is followed by ten frames. `listed`
    // lives outside the lambda, so an answer to an earlier request can still set it.
    statistics.GetLeaderboard(
        "kills", [&](const ITitleStatisticsStorage::Leaderboard& board) { listed = !board.empty(); },
        nullptr);
    Frames(10);
    return listed;
  }));
  Show("Popups/PopupGlobalLeaderboard");
  // The popup reads the board for itself, and the row's content stays inactive until that answer
  // has arrived.
  ASSERT_TRUE(RunUntil(
      [&] { return world.FindObject("PopupGlobalLeaderboard/Panel/Content/Row0/Content")->ActiveSelf(); }));
  Frames(5);
  auto board = Shot("leaderboard");
  EXPECT_TRUE(Orange(At(board, "PopupGlobalLeaderboard/Panel/Content/Row0/Content/PlaceBadge", 0.1f)));
  auto own = At(board, "PopupGlobalLeaderboard/Panel/Content/Row0", 0.6f, 0.1f);
  EXPECT_GT(own.b, own.r + 40) << "the own row's blue mark (the new player is listed under its id)";
  auto empty = At(board, "PopupGlobalLeaderboard/Panel/Content/Row1", 0.6f, 0.1f);
  // Read at the same point of the next row, so the two colours differ by the mark: the unmarked
  // row must have at least 40 less blue.
  EXPECT_LT(empty.b, own.b - 40) << "other rows are not marked";
  HideAll();

  Show("Popups/PopupGameMode");
  auto modes = Shot("mode-lock");
  EXPECT_TRUE(Orange(At(modes, "PopupGameMode/Panel/CardB/Lock/Padlock")))
      << "mode B is locked for a new player";
  HideAll();

  Show("Popups/HouseAdvert");
  auto advert = Shot("house-advert");
  EXPECT_TRUE(Orange(At(advert, "HouseAdvert/Timer", 0.04f)));
  EXPECT_TRUE(Dark(At(advert, "HouseAdvert/Backdrop", 0.1f)));
  auto skip = At(advert, "HouseAdvert/Skip", 0.1f);
  // The sum must be above 200, while the backdrop checked just before stays below 150, so the
  // button stands out from it.
  EXPECT_GT(skip.r + skip.g + skip.b, 200) << "the skip button";
}

// The last two sizes are one phone screen held both ways. The lambda puts the size's name in place
// of an index at the end of the test name.
INSTANTIATE_TEST_SUITE_P(Sizes, MetaScreensTest,
                         ::testing::Values(Size{1280, 720, "desktop"}, Size{1080, 2340, "portrait"},
                                           Size{2340, 1080, "landscape"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
