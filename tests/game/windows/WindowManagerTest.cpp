/*
 * Checks the window stack and the dimming background that follows it. Show and Hide calls go to
 * the WindowManager, which updates its list and fires signals on the bus; the tests subscribe to
 * the same bus to see when a signal arrives and what the count is then. The Dimming fixture adds
 * the background, which switches its input flags at once on a signal and lets its alpha follow
 * over about 0.3 s. Destroyed windows are followed through handles, because the references to them
 * no longer hold.
 */
#include "WindowsFixture.h"

#include "game/ui/WindowAnimationController.h"
#include "game/ui/WindowBackgroundController.h"

#include <vector>

namespace {

using engine::log::Level;
using game::CoreSignal;

class WindowStack : public WindowsTest {
 protected:
  // Makes a new window on every call and leaves it unshown; it joins the stack when the test
  // passes it to Show.
  engine::GameObject& Popup() {
    engine::GameObject* popup = factory().GetWaiting();
    EXPECT_NE(popup, nullptr);
    return *popup;
  }
};

TEST_F(WindowStack, HidesTheNewestFirstAndSignalsEveryChange) {
  int shown = 0;
  // The count is stored inside the handler, since the order of removal and signal cannot be seen
  // afterwards.
  std::vector<int> countAtHide;
  auto onShow = bus().Subscribe<CoreSignal::ShowWindowSignal>([&] { ++shown; });
  auto onHide =
      bus().Subscribe<CoreSignal::HideWindowSignal>([&] { countAtHide.push_back(windows().Count()); });

  windows().HideTop();  // nothing shown: nothing happens
  EXPECT_TRUE(countAtHide.empty());

  auto& a = Popup();
  auto& b = Popup();
  auto& c = Popup();
  auto ha = a.Handle(), hb = b.Handle(), hc = c.Handle();
  windows().Show(&a);
  // The skip-dim flag affects the background alone: the window is still counted and signalled like
  // the others.
  windows().Show(&b, true);
  windows().Show(&c);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(windows().Count(), 3);

  windows().HideTop();
  EXPECT_FALSE(hc);
  EXPECT_TRUE(ha && hb);

  // The signal comes after the window left the list, so the count already excludes it.
  windows().HideAll();
  EXPECT_FALSE(ha || hb);
  EXPECT_EQ(countAtHide, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(windows().Count(), 0);
}

TEST_F(WindowStack, DuplicatesAndWindowsNotInTheList) {
  int hidden = 0;
  auto onHide = bus().Subscribe<CoreSignal::HideWindowSignal>([&] { ++hidden; });
  auto& a = Popup();
  auto& b = Popup();
  auto ha = a.Handle(), hb = b.Handle();
  windows().Show(&a);
  windows().Show(&b);
  // The list is now A, B, A. After Hide(&a) it holds B and a dead entry for A, so the count drops
  // from 3 to 1.
  windows().Show(&a);
  EXPECT_EQ(windows().Count(), 3);

  // Hiding A takes its first entry and destroys it; its second entry no longer counts as a shown window.
  windows().Hide(&a);
  EXPECT_FALSE(ha);
  EXPECT_EQ(windows().Count(), 1);
  // Passes over the dead entry on top and closes B, with one signal for the call.
  windows().HideTop();
  EXPECT_FALSE(hb);
  EXPECT_EQ(hidden, 2);

  // Not listed: still destroyed, still signalled.
  auto& stray = Popup();
  auto hs = stray.Handle();
  windows().Hide(&stray);
  EXPECT_FALSE(hs);
  EXPECT_EQ(hidden, 3);

  // HideAll gives every entry, duplicates too, its own signal.
  auto& d = Popup();
  windows().Show(&d);
  windows().Show(&d);
  windows().HideAll();
  // Three signals so far plus two for D, although its object was already gone at the second one.
  EXPECT_EQ(hidden, 5);
  EXPECT_EQ(windows().Count(), 0);
}

TEST_F(WindowStack, AWindowClosedByItsOwnAnimationLeavesTheStack) {
  auto& a = Popup();
  auto& b = Popup();
  windows().Show(&a);
  windows().Show(&b);
  // Lets the opening fade finish, so that the alpha checked below belongs to the closing fade.
  Seconds(0.7f);
  auto hb = b.Handle();
  auto* view = b.GetComponent<engine::CanvasGroup>();
  // Closed through its own controller, without a call to the manager, which must notice the loss
  // by itself.
  b.GetComponent<game::WindowAnimationController>()->AnimationOut(0.3f);
  Seconds(0.15f);
  EXPECT_GT(view->alpha, 0.2f);
  EXPECT_LT(view->alpha, 0.8f);
  EXPECT_TRUE(hb);
  Seconds(0.2f);
  EXPECT_FALSE(hb);  // destroyed when the fade ends
  EXPECT_EQ(windows().Count(), 1);
  auto ha = a.Handle();
  windows().HideTop();  // closes A, the top window still on screen
  EXPECT_FALSE(ha);
}

TEST_F(WindowStack, ShownWindowsSurviveASceneLoadAndUnshownOnesEndWithTheirScene) {
  // The popups are created after this load, so that they belong to MainScene and the next load
  // puts them to the test.
  world.Scenes().LoadScene("MainScene");
  world.Frame(0.02f);
  ASSERT_EQ(world.ActiveScene()->Name(), "MainScene");
  auto shown = Popup().Handle();
  auto unshown = Popup().Handle();
  windows().Show(shown.Get());
  EXPECT_TRUE(shown->IsPersistent());

  world.Scenes().LoadScene("Reconnect");
  world.Frame(0.02f);
  world.Frame(0.02f);
  ASSERT_EQ(world.ActiveScene()->Name(), "Reconnect");
  EXPECT_TRUE(shown);
  EXPECT_FALSE(unshown);
  EXPECT_EQ(windows().Count(), 1);
}

TEST_F(WindowStack, ShowOfAMissingWindowIsRefused) {
  int shown = 0;
  auto onShow = bus().Subscribe<CoreSignal::ShowWindowSignal>([&] { ++shown; });
  windows().Show(nullptr);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(windows().Count(), 0);
  EXPECT_EQ(log.Count(Level::Error, "WindowManager: Show of a window that does not exist"), 1);
}

class Dimming : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // Needs the container that the base SetUp builds. The two pointers below lead into the
    // background's objects and must not be used once it is destroyed.
    background = &Background();
    view = background->GetComponent<engine::CanvasGroup>();
    back = background->GetComponentInChildren<engine::Image>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(back, nullptr);
  }
  engine::GameObject& Popup() { return *factory().GetOnlyText("T", "X"); }
  // Dimmed and Clear each require all three flags to agree, so a half-switched background
  // satisfies neither. Alpha is left out because it lags behind the flags during a fade.
  bool Dimmed() const { return view->interactable && view->blocksRaycasts && back->raycastTarget; }
  bool Clear() const { return !view->interactable && !view->blocksRaycasts && !back->raycastTarget; }

  engine::GameObject* background = nullptr;
  engine::CanvasGroup* view = nullptr;
  engine::Image* back = nullptr;
};

TEST_F(Dimming, StartsHiddenAndSurvivesSceneChanges) {
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(view->alpha, 0.0f);
  EXPECT_TRUE(Clear());
  EXPECT_TRUE(background->IsPersistent());
}

TEST_F(Dimming, FadesInOnShowStaysWhileWindowsRemainAndFadesOutWithTheLast) {
  auto& a = Popup();
  windows().Show(&a);
  EXPECT_TRUE(Dimmed());  // input is taken at once, before the fade ends
  Seconds(0.15f);
  EXPECT_GT(view->alpha, 0.2f);
  EXPECT_LT(view->alpha, 0.8f);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(view->alpha, 1.0f);

  // A skip-dim window opened and closed above A must not take away the dimming that A still needs.
  windows().Show(&Popup(), true);
  windows().HideTop();
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(view->alpha, 1.0f);  // A is still up
  EXPECT_TRUE(Dimmed());

  windows().HideTop();
  EXPECT_TRUE(Clear());
  Seconds(0.15f);
  EXPECT_GT(view->alpha, 0.2f);
  EXPECT_LT(view->alpha, 0.8f);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(view->alpha, 0.0f);
}

TEST_F(Dimming, ASkipDimShowLeavesTheScreenClearAndItsTouchesPassThrough) {
  windows().Show(&Popup(), true);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(view->alpha, 0.0f);
  EXPECT_TRUE(Clear());
  // Layout runs before each hit test so that the newly shown popup has its place.
  ui.Layout();
  EXPECT_EQ(ui.HitTest({20, 20}), nullptr);  // a corner outside the popup's panel

  windows().Show(&Popup());
  ui.Layout();
  EXPECT_EQ(ui.HitTest({20, 20}), &back->GetGameObject());  // dimmed: the background takes it
}

TEST_F(Dimming, HideAllOfThreeFadesOutOnlyOnTheLastSignal) {
  for (int i = 0; i < 3; ++i) windows().Show(&Popup());
  Seconds(0.4f);
  std::vector<bool> dimmedAtHide;
  // Subscribed after the background, and the final false shows that the background had already
  // handled the signal when this ran. With two and then one window left it stays dimmed; at zero
  // it clears.
  auto onHide = bus().Subscribe<CoreSignal::HideWindowSignal>([&] { dimmedAtHide.push_back(Dimmed()); });
  windows().HideAll();
  EXPECT_EQ(dimmedAtHide, (std::vector<bool>{true, true, false}));
  Seconds(0.35f);
  EXPECT_FLOAT_EQ(view->alpha, 0.0f);
}

TEST_F(Dimming, ADestroyedBackgroundNoLongerListens) {
  // Compared by difference, because other parts of the context may listen to the same signal.
  const int showListeners = bus().SubscriberCount<CoreSignal::ShowWindowSignal>();
  // Starts before the destruction, so that a complaint from a leftover listener or fade would be
  // counted.
  engine::log::LogCapture capture;
  world.Destroy(*background);
  EXPECT_EQ(bus().SubscriberCount<CoreSignal::ShowWindowSignal>(), showListeners - 1);
  windows().Show(&Popup());
  windows().HideAll();
  Seconds(0.1f);
  EXPECT_EQ(capture.CountLevel(Level::Error) + capture.CountLevel(Level::Warning), 0);
}

}  // namespace
