/*
 * Checks where rectangles land on screen and when the layout is computed again. Anchors, offsets
 * and positions are written in canvas units with y going up, while the results are pixels measured
 * from the top left, so the expected y values are flipped. A change shows in rectangles and hit
 * tests only after the next Layout(). The last test uses a deliberately wrong stored rectangle to
 * tell a kept layout from a recomputed one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {

struct Expected {
  float x, y, width, height;
};

// The tolerance of 0.05 px covers expected values rounded to three decimals and float scaling.
void ExpectRect(const RectTransform& rt, Expected e, const std::string& label) {
  const ScreenRect r = rt.GetScreenRect();
  EXPECT_NEAR(r.x, e.x, 0.05) << label;
  EXPECT_NEAR(r.y, e.y, 0.05) << label;
  EXPECT_NEAR(r.width, e.width, 0.05) << label;
  EXPECT_NEAR(r.height, e.height, 0.05) << label;
}

// One layout authored at 1920x1080, checked as the window changes size and shape.
TEST(LayoutTest, AnchorsKeepTheLayoutAcrossWindowSizes) {
  testing::UiScene s;
  GameObject& canvas = s.Canvas("Canvas");
  auto& topRight = *s.Rect(canvas, "TopRight", {1, 1}, {-20, -20}, {200, 100}).GetComponent<RectTransform>();
  // With anchor and pivot both in the top-right corner, the offset is the gap to that corner: x =
  // 1920 - 20 - 200 = 1700 and y = 20.
  topRight.pivot = {1, 1};
  GameObject& bottom = s.world.CreateObject("BottomBar", nullptr, &canvas.GetTransform());
  auto& bottomBar = bottom.AddComponent<RectTransform>();
  // The anchors span the full width, so sizeDelta.x is added to the canvas width: 1920 - 40 =
  // 1880. Vertically they coincide, so 80 is the plain height, and the top edge lies at 1080 - 10
  // - 80 = 990.
  bottomBar.anchorMin = {0, 0};
  bottomBar.anchorMax = {1, 0};
  bottomBar.pivot = {0.5f, 0};
  bottomBar.anchoredPosition = {0, 10};
  bottomBar.sizeDelta = {-40, 80};
  auto& centre = *s.Rect(canvas, "Centre", {0.5f, 0.5f}, {100, 0}, {300, 200}).GetComponent<RectTransform>();
  GameObject& inset = s.world.CreateObject("Inset", nullptr, &topRight.GetTransform());
  auto& insetRect = inset.AddComponent<RectTransform>();
  insetRect.StretchToParent({10, 10}, {10, 10});

  struct Case {
    Vec2 screen;
    float match;
    Expected topRight, bottomBar, centre, inset;
  };
  // At 1280x720 the factor is 2/3, so 1700 becomes 1133.333. At 2560x1080 with match 0 it is 4/3,
  // and the bar's top is (810 - 10 - 80) * 4/3 = 960. The last row repeats the first to show that
  // nothing carries over from earlier sizes.
  const Case cases[] = {
      {{1920, 1080},
       0.5f,
       {1700, 20, 200, 100},
       {20, 990, 1880, 80},
       {910, 440, 300, 200},
       {1710, 30, 180, 80}},
      {{1280, 720},
       0.5f,
       {1133.333f, 13.333f, 133.333f, 66.667f},
       {13.333f, 660, 1253.333f, 53.333f},
       {606.667f, 293.333f, 200, 133.333f},
       {1140, 20, 120, 53.333f}},
      // A wide window scaled by its width only: the canvas becomes 1920x810 units.
      {{2560, 1080},
       0.0f,
       {2266.667f, 26.667f, 266.667f, 133.333f},
       {26.667f, 960, 2506.667f, 106.667f},
       {1213.333f, 406.667f, 400, 266.667f},
       {2280, 40, 240, 106.667f}},
      {{1920, 1080},
       0.5f,
       {1700, 20, 200, 100},
       {20, 990, 1880, 80},
       {910, 440, 300, 200},
       {1710, 30, 180, 80}},
  };
  for (const Case& c : cases) {
    canvas.GetComponent<Canvas>()->match = c.match;
    s.ui.SetScreenSize(c.screen);
    s.ui.Layout();
    const std::string label = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
    ExpectRect(topRight, c.topRight, label + " top right");
    ExpectRect(bottomBar, c.bottomBar, label + " bottom bar");
    ExpectRect(centre, c.centre, label + " centre");
    ExpectRect(insetRect, c.inset, label + " inset");
  }
}

TEST(LayoutTest, TransformScaleAndRotationTurnAroundThePivot) {
  testing::UiScene s;
  GameObject& canvas = s.Canvas("Canvas");
  // Doubled about its centre at (960, 540), the 100x50 box covers 200x100 from (860, 490). Its
  // top-right corner is then (1060, 490), the middle of the 20x20 child.
  GameObject& scaled = s.Rect(canvas, "Scaled", {0.5f, 0.5f}, {0, 0}, {100, 50});
  scaled.GetTransform().SetLocalScale({2, 2, 1});
  GameObject& child = s.Rect(scaled, "Child", {1, 1}, {0, 0}, {10, 10});  // centred on the parent's corner
  GameObject& turned = s.Rect(canvas, "Turned", {0, 0}, {200, 200}, {100, 20});
  turned.GetTransform().SetLocalEulerAngles({0, 0, 90});
  s.ui.Layout();

  ExpectRect(*scaled.GetComponent<RectTransform>(), {860, 490, 200, 100}, "scaled");
  // The child inherits the scale: 20 px wide, centred on the parent's top-right corner.
  ExpectRect(*child.GetComponent<RectTransform>(), {1050, 480, 20, 20}, "child");
  // A quarter turn swaps width and height about the pivot at (200, 200) from the bottom-left.
  ExpectRect(*turned.GetComponent<RectTransform>(), {190, 830, 20, 100}, "turned");
}

TEST(LayoutTest, OffsetsRoundTripThroughAnchoredPositionAndSize) {
  RectTransform rt;
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  // Off centre on both axes, so a conversion that ignored the pivot or assumed the middle would
  // not give the offsets back.
  rt.pivot = {0.25f, 0.75f};
  rt.SetOffsets({10, 20}, {-30, -40});
  EXPECT_EQ(rt.OffsetMin(), (Vec2{10, 20}));
  EXPECT_EQ(rt.OffsetMax(), (Vec2{-30, -40}));
  // The offsets shrink a 400x300 parent by 10 + 30 across and 20 + 40 upward, leaving 360x240.
  const UiRect r = rt.ComputeRect({400, 300});
  EXPECT_EQ(r.size, (Vec2{360, 240}));
}

// The layout is kept while nothing changes and redone after any change it depends on: each case changes
// one thing after a layout, and the next Layout() must show it.
TEST(LayoutTest, EveryKindOfChangeIsLaidOutAgainAndNothingElse) {
  // Members are initialised in the order they are declared, so the scene comes first and each
  // parent before its children. Sibling order follows too: Over is made after Panel and lies on
  // top of Child at the screen centre.
  struct Ui {
    testing::UiScene s;
    GameObject& canvas = s.Canvas("Canvas");
    GameObject& popup = s.Canvas("Popup", 5);
    GameObject& panel = s.Rect(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    GameObject& child = s.Fill(panel, "Child");
    GameObject& over = s.Rect(canvas, "Over", {0.5f, 0.5f}, {0, 0}, {100, 100});
    // Placed 300 units to the side, so the higher popup canvas does not win hits at the centre
    // until a case moves it there.
    GameObject& cover = s.Rect(popup, "Cover", {0.5f, 0.5f}, {300, 0}, {100, 100});
    GameObject& slider = s.Rect(canvas, "Slider", {0, 0}, {300, 100}, {400, 40});
    GameObject& fill = s.Fill(slider, "Fill");
    // Has no Image at first, so it takes no hits until the "component added" case gives it one.
    GameObject& bare = s.Rect(canvas, "Bare", {0, 1}, {100, -100}, {100, 100});
    Ui() {
      child.AddComponent<Image>();
      over.AddComponent<Image>();
      cover.AddComponent<Image>();
      slider.AddComponent<Slider>().SetValue(0.5f);
    }
    RectTransform& Rect(GameObject& o) { return *o.GetComponent<RectTransform>(); }
  };
  const Vec2 centre{960, 540};
  // apply makes a single change, and seen tells whether the layout after it shows the effect.
  struct Case {
    const char* change;
    std::function<void(Ui&)> apply;
    std::function<bool(Ui&)> seen;
  };
  const Case cases[] = {
      {"anchored position",
       [](Ui& u) {
         // The 400-wide panel starts at 960 - 200 = 760, and the child that fills it moves along
         // to 860.
         u.Rect(u.panel).anchoredPosition = {100, 0};
       },
       [](Ui& u) { return u.Rect(u.child).GetScreenRect().x == 860; }},
      {"parent size",
       [](Ui& u) {
         u.Rect(u.panel).sizeDelta = {200, 200};
       },
       [](Ui& u) { return u.Rect(u.child).GetScreenRect().width == 200; }},
      {"local scale",
       [](Ui& u) {
         u.panel.GetTransform().SetLocalScale({2, 2, 1});
       },
       [](Ui& u) { return u.Rect(u.child).GetScreenRect().width == 800; }},
      {"deactivated", [](Ui& u) { u.over.SetActive(false); },
       [&](Ui& u) { return u.s.ui.HitTest(centre) == &u.child; }},
      {"sibling order", [](Ui& u) { u.over.GetTransform().SetSiblingIndex(0); },
       [&](Ui& u) { return u.s.ui.HitTest(centre) == &u.child; }},
      {"component added", [](Ui& u) { u.bare.AddComponent<Image>(); },
       [&](Ui& u) {
         // Anchored to the top-left corner and offset by (100, -100), so its centre is at pixel
         // (100, 100).
         return u.s.ui.HitTest({100, 100}) == &u.bare;
       }},
      {"child created",
       [](Ui& u) {
         u.s.Rect(u.over, "New", {0.5f, 0.5f}, {0, 0}, {10, 10}).AddComponent<Image>();
       },
       [&](Ui& u) { return u.s.ui.HitTest(centre)->Name() == "New"; }},
      {"canvas group", [](Ui& u) { u.over.AddComponent<CanvasGroup>().blocksRaycasts = true; },
       [&](Ui& u) {
         // Adding the group was the first change. Turning off blocksRaycasts is a second one,
         // after which the hit passes through Over to Child.
         u.over.GetComponent<CanvasGroup>()->blocksRaycasts = false;
         u.s.ui.Layout();
         return u.s.ui.HitTest(centre) == &u.child;
       }},
      {"canvas order", [](Ui& u) { u.popup.GetComponent<Canvas>()->sortOrder = -1; },
       [&](Ui& u) {
         // Moves Cover over the centre, where it would win the hit if its canvas were still sorted
         // above the main one.
         u.Rect(u.cover).anchoredPosition = {0, 0};
         u.s.ui.Layout();
         return u.s.ui.HitTest(centre) == &u.over;
       }},
      {"slider value", [](Ui& u) { u.slider.GetComponent<Slider>()->SetValue(1.0f); },
       [](Ui& u) { return u.Rect(u.fill).GetScreenRect().width == 400; }},
      {"window size",
       [](Ui& u) {
         // Half the reference size in both directions gives a factor of 0.5, so the 400-wide child
         // becomes 200.
         u.s.ui.SetScreenSize({960, 540});
       },
       [](Ui& u) { return u.Rect(u.child).GetScreenRect().width == 200; }},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, so one change cannot affect the next.
    Ui u;
    u.s.ui.Layout();
    ASSERT_EQ(u.s.ui.HitTest(centre), &u.over) << c.change;
    // Unchanged: the results stay as they are, even ones scribbled over since (nothing is recomputed).
    const UiRect scribble{{0, 0}, {1, 1}};
    // Replaces only the stored rectangle and passes the current matrix back in. No layout input
    // changes, so this write must not itself cause a new layout.
    u.Rect(u.child).SetLayout(scribble, u.Rect(u.child).LocalToScreen());
    u.s.ui.Layout();
    EXPECT_EQ(u.Rect(u.child).Rect().size, scribble.size) << c.change << ": laid out with nothing changed";
    c.apply(u);
    u.s.ui.Layout();
    // Holds for cases that never touch the child as well, such as the slider value: any change
    // redoes its rectangle and wipes out the 1x1 one.
    EXPECT_NE(u.Rect(u.child).Rect().size, scribble.size) << c.change << ": not laid out again";
    EXPECT_TRUE(c.seen(u)) << c.change;
  }
}

}  // namespace
}  // namespace engine
