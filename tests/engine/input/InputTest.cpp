/*
 * Feeds raw key, mouse and touch changes into an input object and checks what a frame can read
 * from it: axes, held state, one-frame press and release edges, and a list of pointer events.
 * BeginFrame separates the frames: it clears edges and pointer events but keeps what is held.
 * Changes therefore count for the frame whose BeginFrame came before them.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

TEST(InputTest, AxesFromWasdAndArrows) {
  struct Case {
    // Keys pressed together before the axes are read. Each side counts as held or not, however
    // many of its keys are down: Up, S and W give 1 - 1 = 0, not 1.
    std::vector<Key> held;
    float horizontal;
    float vertical;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{Key::D}, 1, 0},
      {{Key::Left}, -1, 0},
      {{Key::W, Key::A}, -1, 1},
      {{Key::Down}, 0, -1},
      {{Key::A, Key::D}, 0, 0},      // opposite keys cancel
      {{Key::Right, Key::D}, 1, 0},  // both bindings of one side stay raw 1
      {{Key::Up, Key::S, Key::W}, 0, 0},
  };
  for (const Case& c : cases) {
    // A new object per case, so that no key stays held from the case before.
    Input input;
    for (Key k : c.held) input.SetKey(k, true);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.horizontal) << c.held.size();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), c.vertical) << c.held.size();
  }
  Input input;
  input.SetKey(Key::D, true);
  // An unknown axis name reads as 0 even while a movement key is held.
  EXPECT_EQ(input.GetAxisRaw("Sideways"), 0.0f);
}

TEST(InputTest, PressAndReleaseEdgesLastOneFrame) {
  Input input;
  input.BeginFrame();
  input.SetKey(Key::Space, true);
  input.SetKey(Key::Space, true);  // key repeat is not a second press
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));

  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));

  // No BeginFrame comes in between, so the release belongs to the same frame as the checks above
  // and is visible at once.
  input.SetKey(Key::Space, false);
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
  EXPECT_FALSE(input.GetKey(Key::Space));

  // A tap that goes down and up inside one frame is still seen as pressed.
  input.BeginFrame();
  input.SetKey(Key::F, true);
  input.SetKey(Key::F, false);
  // Both edges are set while the held state is already false, so code polling only GetKey would
  // miss such a tap.
  EXPECT_TRUE(input.GetKeyDown(Key::F));
  EXPECT_TRUE(input.GetKeyUp(Key::F));
  EXPECT_FALSE(input.GetKey(Key::F));
}

TEST(InputTest, KeyNamesRoundTrip) {
  EXPECT_EQ(KeyFromName("space"), Key::Space);
  EXPECT_EQ(KeyFromName("1"), Key::Alpha1);
  EXPECT_EQ(KeyFromName("x"), Key::X);
  EXPECT_EQ(KeyFromName("nope"), Key::Unknown);
  // Covers the values from 1 up to Count, so a key added before Count is tested without changes
  // here. It needs a name that no other key shares, or the lookup returns the wrong one.
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
}

TEST(InputTest, MouseAndTouchBecomePointerEventsInOrder) {
  Input input;
  input.SetMousePosition(10, 20);  // no button held: hover only
  // The button call has no coordinates; the Down event takes x = 10 from the hover before it. In
  // the same way the final Up carries 30, the last mouse position, untouched by the finger in
  // between.
  input.SetMouseButton(0, true);
  input.SetMousePosition(30, 40);
  input.TouchDown(7, 100, 100);
  input.TouchMove(7, 110, 105);
  input.TouchUp(7, 110, 105);
  input.TouchUp(7, 110, 105);  // unknown finger: ignored
  input.SetMouseButton(0, false);
  input.SetMouseButton(1, true);  // right button: no pointer event
  input.SetMouseButton(9, true);  // out of range: ignored

  // A finger keeps its own id, 7, and the mouse uses a reserved one, so overlapping presses can be
  // told apart within one ordered list.
  const std::vector<std::tuple<int, PointerPhase, float>> expected = {
      {Input::kMousePointer, PointerPhase::Down, 10},
      {Input::kMousePointer, PointerPhase::Move, 30},
      {7, PointerPhase::Down, 100},
      {7, PointerPhase::Move, 110},
      {7, PointerPhase::Up, 110},
      {Input::kMousePointer, PointerPhase::Up, 30}};
  const auto& events = input.PointerEvents();
  // Stops the test on a size mismatch, since the loop indexes both lists with the same counter.
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].id, std::get<0>(expected[i])) << i;
    EXPECT_EQ(events[i].phase, std::get<1>(expected[i])) << i;
    EXPECT_EQ(events[i].x, std::get<2>(expected[i])) << i;
  }
  EXPECT_TRUE(input.Touches().empty());
  // The right button yields no pointer event, yet its state is tracked: after BeginFrame it is
  // still held but no longer newly pressed.
  EXPECT_TRUE(input.GetMouseButtonDown(1));
  input.BeginFrame();
  EXPECT_TRUE(input.PointerEvents().empty());
  EXPECT_TRUE(input.GetMouseButton(1));
  EXPECT_FALSE(input.GetMouseButtonDown(1));
}

}  // namespace
}  // namespace engine
