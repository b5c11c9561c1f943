// Escape and the phone's back button, and the autoplay script's play press, in the real application context
// with a headless display whose input the test feeds.
#include "game/app/AppComponents.h"
#include "game/app/AutoplayScript.h"
#include "game/base/CloudSignal.h"
#include "game/base/CoreSignal.h"
#include "game/base/MachineState.h"
#include "game/base/StateTransition.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/AppOptions.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/PopupYesNoController.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/core/World.h"
#include "engine/di/ApplicationContext.h"
#include "engine/di/SignalBus.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace game;

// The test builds the screens it needs itself; the state machine's scene loads would replace them.
struct IgnoreSceneLoads {
  void Execute() {}
};

// Builds the application context for each test on a temporary profile and brings the state machine
// to MenuState. Tests then feed keys to the display's input and read the outcome from the window
// count and the state's id.
class MenuKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // string of its own.
    std::string pattern = (fs::temp_directory_path() / "arena-keys-XXXXXX").string();
    profile = mkdtemp(pattern.data());
    RegisterAppComponents(world.Registry());
    std::string error;
    engine::DisplayOptions headless;
    headless.headless = true;
    display = engine::Display::Create(world, headless, error);
    ASSERT_TRUE(display) << error;
    // The display and the options are bound before the context is built, so that whatever is
    // created during Build can already resolve them.
    c().BindExisting(*display);
    auto options = std::make_shared<AppOptions>();
    options->contentDir = ARENA_CONTENT_DIR;
    options->profileDir = profile;
    options->headless = true;
    c().BindInstance(options);
    ASSERT_TRUE(context.Build("AppContext"));
    auto texts = world.GetResources().LoadText(Vocabulary::kResourcePath);
    ASSERT_TRUE(texts);
    c().Resolve<Vocabulary>().Init(*texts);
    // Has to come before the signals below: they drive the state machine, and a scene load it asks
    // for must already end in the empty command.
    c().Resolve<engine::di::SignalBus>().BindCommand<CoreSignal::LoadSceneSignal, IgnoreSceneLoads>();
    c().Resolve<engine::di::SignalBus>().Fire(CoreSignal::InitAppSignal{});
    c().Resolve<engine::di::SignalBus>().Fire(CoreSignal::EndLoadingSignal{});  // now in MenuState
    c().Resolve<StaticDataHolder>().GetConfig<GameModeConfig>()->EnabledTwoModes = false;
  }
  void TearDown() override { fs::remove_all(profile); }

  engine::di::Container& c() { return context.GetContainer(); }
  WindowManager& windows() { return c().Resolve<WindowManager>(); }
  std::string State() { return c().Resolve<MachineState>().Actual()->Id(); }
  // The order matters: the world sees the key change first, and only then does the input move on
  // to its next frame. Nothing renders here, so the helper has to do that second step.
  void Frame() {
    world.Frame(1.0f / 60.0f);
    display->GetInput().BeginFrame();  // what rendering does at the end of a real frame
  }
  // One press and release of the key, a frame each.
  void Press(engine::Key key) {
    display->GetInput().SetKey(key, true);
    Frame();
    display->GetInput().SetKey(key, false);
    Frame();
  }
  // Gives null when the factory makes no popup, and then nothing is shown; callers have to check
  // the result.
  engine::GameObject* ShowText(const std::string& text) {
    engine::GameObject* popup = c().Resolve<PopupFactory>().GetOnlyText("Title", text);
    if (popup) windows().Show(popup);
    return popup;
  }

  fs::path profile;
  engine::World world{ARENA_CONTENT_DIR};
  std::unique_ptr<engine::Display> display;
  // Declared last and so destroyed first, while the world and the display bound into its container
  // still exist.
  engine::di::ApplicationContext context{world};
};

TEST_F(MenuKeysTest, EscapeAndBackCloseOnlyTheTopPopup) {
  engine::GameObject* below = ShowText("below");
  engine::GameObject* above = ShowText("above");
  ASSERT_TRUE(below && above);
  // A handle can be asked later whether its object still lives, which the plain pointer could not
  // tell once the popup was gone.
  const engine::ObjectHandle belowHandle = below->Handle();
  Press(engine::Key::Escape);
  EXPECT_EQ(windows().Count(), 1);
  EXPECT_TRUE(belowHandle);
  Press(engine::Key::Back);
  EXPECT_EQ(windows().Count(), 0);
  Press(engine::Key::Escape);  // nothing left to close; in the menu that is all
  EXPECT_EQ(windows().Count(), 0);
  EXPECT_EQ(State(), "MenuState");
}

TEST_F(MenuKeysTest, EscapeInAMatchAsksBeforeGoingBackToTheMenu) {
  auto& machine = c().Resolve<MachineState>();
  // The match is reached from the menu in two transitions, and each is asserted so that a refused
  // one stops the test here.
  ASSERT_TRUE(machine.Transition(StateTransitions::GoConnectToGame));
  ASSERT_TRUE(machine.Transition(StateTransitions::GoGame));
  ASSERT_EQ(State(), "GameState");
  int forcedSaves = 0;
  // Counts forced saves only; a signal without Force adds 0. The subscription is kept in a local
  // so that it lasts for the whole test.
  auto saves = c().Resolve<engine::di::SignalBus>().Subscribe<CloudSignal::SendPlayerGamestateSignal>(
      [&](const CloudSignal::SendPlayerGamestateSignal& s) { forcedSaves += s.Force ? 1 : 0; });

  Press(engine::Key::Escape);
  ASSERT_EQ(windows().Count(), 1);
  Press(engine::Key::Escape);  // the question is a popup too: Escape takes it back
  EXPECT_EQ(windows().Count(), 0);
  EXPECT_EQ(forcedSaves, 0);

  // Asks again through the other key, since the first question was taken back and saved nothing.
  Press(engine::Key::Back);
  ASSERT_EQ(windows().Count(), 1);
  auto* question = world.FindObjectOfType<PopupYesNoController>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->Title->text, "Back to menu");
  // Runs the button's listeners directly, without a pointer press. Answering yes sends exactly one
  // forced save and takes the question down.
  question->Yes->OnClick().Invoke();
  EXPECT_EQ(forcedSaves, 1);
  EXPECT_EQ(windows().Count(), 0);
}

// A play button in a menu scene of the test's own, and a popup that may cover it, as after a disconnect.
TEST_F(MenuKeysTest, AutoplayWaitsForThePopupOverPlayAndThenPressesOnce) {
  // Capturing starts before the popup and the script exist, so the counts below cover everything
  // the script logs.
  engine::log::LogCapture log;
  engine::Scene& menu = world.Scenes().CreateScene("MainScene");
  world.Scenes().SetActiveScene(menu);
  engine::GameObject& canvas = world.CreateObject("Menu", &menu);
  canvas.AddComponent<engine::RectTransform>().StretchToParent();
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& play = world.CreateObject("Play", &menu, &canvas.GetTransform());
  auto& rect = play.AddComponent<engine::RectTransform>();
  // Centres the button on the canvas, where the popup shown later lies over it.
  rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
  rect.sizeDelta = {300, 120};
  play.AddComponent<engine::Image>();
  int presses = 0;
  const engine::Subscription listener =
      play.AddComponent<engine::Button>().AddClickListener([&] { ++presses; });

  ASSERT_NE(ShowText("You are disconnected from the game!"), nullptr);
  AutoplayScript autoplay(world, display->Ui());
  // Two seconds of frames with the script stepped after each one. It finds play covered 120 times,
  // yet must log the wait once and press nothing.
  for (int i = 0; i < 120; ++i) {
    Frame();
    autoplay.Step();
  }
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(log.Count(engine::log::Level::Info, "AutoplayScript: pressing play"), 0);
  EXPECT_EQ(
      log.Count(engine::log::Level::Info, "AutoplayScript: a popup covers play; waiting for it to close"), 1);

  windows().HideTop();
  // The script goes on being stepped long after its press, so a count of 1 also shows that it does
  // not press again.
  for (int i = 0; i < 120; ++i) {
    Frame();
    autoplay.Step();
  }
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(log.Count(engine::log::Level::Info, "AutoplayScript: pressing play"), 1);
}

}  // namespace
