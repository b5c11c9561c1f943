/*
 * Steps tweens with chosen time spans and checks the animated values, the completion callbacks and
 * the number of active tweens. A tween is made from a getter, a setter, an end value and a
 * duration, and its options are chained on the returned handle. Creation changes no value: a Tick
 * first uses up the delay, then reads the start through the getter and feeds eased values to the
 * setter. Tick takes game time first and real time second. Tweens can also end through their
 * handle, their target or their owner, and these ways differ in whether the end value and callback
 * still apply.
 */
#include "engine/timing/TweenRunner.h"

#include "engine/log/LogCapture.h"
#include "engine/timing/Ease.h"
#include "engine/timing/Lifetime.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Ease;
using engine::Lifetime;
using engine::TweenHandle;
using engine::TweenRunner;
using engine::log::Level;
using engine::log::LogCapture;

namespace {

using Trace = std::vector<std::string>;

// Has just the operators needed to blend two values as start + (end - start) * k.
struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
};

// A float property with a tween helper, the way components use the runner.
struct Fader {
  float alpha = 0.0f;
  TweenHandle FadeTo(TweenRunner& runner, float end, float duration) {
    // The lambdas capture this, so a Fader must stay at its address while its tween can still run.
    // SetTarget uses the same address as the tag that KillTarget looks for.
    return runner.To([this] { return alpha; }, [this](float v) { alpha = v; }, end, duration).SetTarget(this);
  }
};

}  // namespace

TEST(Ease, CurvesAtKnownPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // OutQuad is 1 - (1 - t)^2, so t = 0.25 gives 1 - 0.5625 = 0.4375. The last two rows need t
  // clamped to 0..1: without it, -1 would give -3 and 2 would give 0.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},   {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::OutSine, 0.5f, 0.7071068f}, {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::OutQuad, -1.0f, 0.0f},
      {Ease::OutQuad, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
  // Every curve has to meet 0 and 1 at its ends, or a tween would jump when it starts or finishes.
  for (Ease ease :
       {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::InQuad, Ease::OutSine, Ease::InOutQuad}) {
    EXPECT_FLOAT_EQ(engine::Evaluate(ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(engine::Evaluate(ease, 1.0f), 1.0f);
  }
}

TEST(TweenRunner, DelayThenDefaultEaseReadsStartWhenItStarts) {
  TweenRunner runner;
  Fader fader;
  // Starts at a value the tween never produces, so a callback that did not run would show.
  float valueAtComplete = -1.0f;
  fader.FadeTo(runner, 10.0f, 1.0f).SetDelay(0.5f).OnComplete([&] { valueAtComplete = fader.alpha; });
  runner.Tick(0.25f, 0.25f);
  EXPECT_FLOAT_EQ(fader.alpha, 0.0f);
  fader.alpha = 2.0f;         // changed during the delay: the tween starts from here
  runner.Tick(0.25f, 0.25f);  // delay over: starts, first value applied at once
  EXPECT_FLOAT_EQ(fader.alpha, 2.0f);
  runner.Tick(0.5f, 0.5f);  // halfway: out-quad gives 0.75 of the way
  EXPECT_FLOAT_EQ(fader.alpha, 2.0f + 8.0f * 0.75f);
  runner.Tick(0.5f, 0.5f);
  // Compared exactly: the last step must deliver the end value itself, not a blend with rounding
  // error.
  EXPECT_EQ(fader.alpha, 10.0f);
  EXPECT_EQ(valueAtComplete, 10.0f) << "OnComplete runs after the end value is set";
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST(TweenRunner, DelayLeftOverAdvancesTheFirstFrame) {
  TweenRunner runner;
  Fader fader;
  fader.FadeTo(runner, 1.0f, 1.0f).SetDelay(0.3f).SetEase(Ease::Linear);
  // The delay uses 0.3 s of this step, and the remaining 0.2 s counts as progress: 0.2 of a
  // one-second linear tween to 1.
  runner.Tick(0.5f, 0.5f);
  EXPECT_NEAR(fader.alpha, 0.2f, 1e-6f);
}

TEST(TweenRunner, SineInOutVector) {
  TweenRunner runner;
  Vec3 position{0, 0, 0};
  runner.ToValue<Vec3>([&] { return position; }, [&](Vec3 v) { position = v; }, Vec3{0, 100, 0}, 1.75f)
      .SetEase(Ease::InOutSine);
  // The steps put t at 0.5, 0.75 and 1. The curve is (1 - cos(pi * t)) / 2, which gives 0.5 and
  // then 0.8535534.
  runner.Tick(0.875f, 0.875f);
  EXPECT_NEAR(position.y, 50.0f, 1e-4f);
  runner.Tick(0.4375f, 0.4375f);
  EXPECT_NEAR(position.y, 100.0f * 0.8535534f, 1e-3f);
  runner.Tick(0.4375f, 0.4375f);
  EXPECT_EQ(position.y, 100.0f);
  EXPECT_EQ(position.x, 0.0f);
}

TEST(TweenRunner, ZeroDurationEndsOnNextTick) {
  TweenRunner runner;
  Fader fader;
  fader.FadeTo(runner, 3.0f, 0.0f);
  EXPECT_EQ(fader.alpha, 0.0f);
  // A Tick of no length is enough to finish it, yet the value stays untouched until that Tick.
  runner.Tick(0.0f, 0.0f);
  EXPECT_EQ(fader.alpha, 3.0f);
}

TEST(TweenRunner, CompletionsRunInCreationOrder) {
  TweenRunner runner;
  Trace trace;
  Fader a, b;
  // Created before a's tween although b is declared second, so the trace can only match creation
  // order.
  b.FadeTo(runner, 1.0f, 0.5f).OnComplete([&] { trace.push_back("b"); });
  a.FadeTo(runner, 1.0f, 0.5f).OnComplete([&] { trace.push_back("a"); });
  runner.Tick(0.5f, 0.5f);
  EXPECT_EQ(trace, (Trace{"b", "a"}));
}

TEST(TweenRunner, KillTargetWithAndWithoutComplete) {
  struct Case {
    bool complete;
    float expectedAlpha;
    int expectedCompletions;
  };
  // Without completion the target stays at 0.5, where one linear tween had brought it. With
  // completion both tweens jump to 1 and run their callbacks, the delayed one included.
  for (const Case c : {Case{false, 0.5f, 0}, Case{true, 1.0f, 2}}) {
    TweenRunner runner;
    Fader target, other;
    int completions = 0;
    target.FadeTo(runner, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // Still waiting out its delay at the kill, which shows that KillTarget also finds tweens that
    // have not started.
    target.FadeTo(runner, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(5.0f).OnComplete([&] { ++completions; });
    other.FadeTo(runner, 1.0f, 1.0f).SetEase(Ease::Linear);
    runner.Tick(0.5f, 0.5f);
    EXPECT_EQ(runner.KillTarget(&target, c.complete), 2);
    EXPECT_FLOAT_EQ(target.alpha, c.expectedAlpha) << "complete=" << c.complete;
    EXPECT_EQ(completions, c.expectedCompletions);
    EXPECT_EQ(runner.ActiveCount(), 1u);
    runner.Tick(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(target.alpha, c.expectedAlpha);
    EXPECT_EQ(other.alpha, 1.0f);
    EXPECT_EQ(runner.KillTarget(&target, c.complete), 0);
  }
}

TEST(TweenRunner, CallbacksKillAndStartTweensSafely) {
  TweenRunner runner;
  Trace trace;
  Fader a, b, c;
  // Declared ahead of the tweens because the callback captures both handles by reference and uses
  // them only during the Tick, when both are assigned.
  TweenHandle first, second;
  first = a.FadeTo(runner, 1.0f, 0.5f).OnComplete([&] {
    trace.push_back("first");
    first.Kill(true);    // itself: already ended, nothing happens twice
    second.Kill(false);  // a later tween of the same Tick
    // With zero duration this tween would finish at once if the running Tick picked it up, so
    // c.alpha staying 0 proves that it did not.
    c.FadeTo(runner, 1.0f, 0.0f).OnComplete([&] { trace.push_back("third"); });
  });
  second = b.FadeTo(runner, 1.0f, 0.5f).OnComplete([&] { trace.push_back("second"); });
  runner.Tick(0.5f, 0.5f);
  EXPECT_EQ(trace, Trace{"first"});
  EXPECT_FALSE(second.IsActive());
  EXPECT_EQ(c.alpha, 0.0f) << "a tween made during a Tick starts in the next";
  runner.Tick(0.1f, 0.1f);
  EXPECT_EQ(trace, (Trace{"first", "third"}));
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST(TweenRunner, OwnerEndKillsSilently) {
  TweenRunner runner;
  Fader fader;
  int completions = 0;
  auto owner = std::make_unique<Lifetime>();
  TweenHandle handle =
      fader.FadeTo(runner, 1.0f, 1.0f).SetOwner(owner->Token()).OnComplete([&] { ++completions; });
  runner.Tick(0.5f, 0.5f);
  // The default ease has brought alpha to 0.75 here, so a kill that still applied the end value of
  // 1 would be noticed.
  const float before = fader.alpha;
  owner.reset();
  // The handle turns inactive as soon as the owner ends, before any Tick.
  EXPECT_FALSE(handle.IsActive());
  handle.Kill(true);  // the owner is gone: no end value, no callback
  runner.Tick(1.0f, 1.0f);
  EXPECT_EQ(fader.alpha, before);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST(TweenRunner, UnscaledTweenFollowsRealTime) {
  TweenRunner runner;
  Fader fader;
  fader.FadeTo(runner, 1.0f, 1.0f).SetUnscaled(true);
  // No game time passes, so only the real-time argument can move this tween.
  runner.Tick(0.0f, 1.0f);
  EXPECT_EQ(fader.alpha, 1.0f);
}

TEST(TweenRunner, DelayedCallUsesRealTimeAndDiesWithOwner) {
  TweenRunner runner;
  Trace trace;
  Lifetime kept;
  auto ended = std::make_unique<Lifetime>();
  runner.DelayedCall(
      1.0f, [&] { trace.push_back("kept"); }, kept.Token());
  runner.DelayedCall(
      1.0f, [&] { trace.push_back("ended"); }, ended->Token());
  TweenHandle killed = runner.DelayedCall(1.0f, [&] { trace.push_back("killed"); });
  // Game time stands still (time scale 0); real time goes on.
  runner.Tick(0.0f, 0.6f);
  EXPECT_TRUE(trace.empty());
  ended.reset();
  killed.Kill();
  // Real time reaches 0.6 + 0.4 = 1 s, when all three calls would be due. Only the one with a
  // living owner and no Kill still fires.
  runner.Tick(0.0f, 0.4f);
  EXPECT_EQ(trace, Trace{"kept"});
  // A delayed call fires once; more time does not repeat it.
  runner.Tick(0.0f, 5.0f);
  EXPECT_EQ(trace, Trace{"kept"});
}

TEST(TweenRunner, FailingCallbackIsLoggedAndOthersGoOn) {
  LogCapture capture;
  TweenRunner runner;
  Fader a, b;
  // Created first, so its callback throws before b's tween has its turn in the same Tick.
  a.FadeTo(runner, 1.0f, 0.1f).OnComplete([] { throw std::runtime_error("bad callback"); });
  b.FadeTo(runner, 1.0f, 0.1f);
  runner.Tick(0.1f, 0.1f);
  EXPECT_EQ(capture.Count(Level::Error, "Tween: callback failed: bad callback"), 1);
  EXPECT_EQ(b.alpha, 1.0f);
}
