// Remote motion drawn from recorded state sequences: a character path of straight runs, turns, a stop and
// a teleport, sent at 20 Hz over a link with jitter and loss, drawn at 60 frames per second.

#include "engine/netsync/SnapshotInterpolator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;
using engine::netsync::SnapshotInterpolator;
using State = SnapshotInterpolator::State;
using Pose = SnapshotInterpolator::Pose;
using Mode = SnapshotInterpolator::Mode;

constexpr double kSendInterval = 0.05;  // 20 Hz
constexpr double kFrame = 1.0 / 60.0;
constexpr float kRunSpeed = 6.0f;
constexpr double kTeleportAt = 8.0;
const Vec3 kTeleportJump{20.0f, 0.0f, -15.0f};
constexpr double kPathEnd = 12.0;
// The receiver's clock is far from the sender's: nothing may assume they agree.
constexpr double kClockOffset = 1234.5;
constexpr double kBaseLatency = 0.03;

// The true character path, integrated at 1 ms: runs at 6 u/s, turns of 90, -180 and 120 degrees over a
// second each, a stop from 5 s to 6 s, and a teleport at 8 s.
class TruePath {
 public:
  TruePath() {
    Vec3 at;
    float yaw = 0.0f;
    for (int i = 0; i <= kSteps; ++i) {
      const double t = i * kStep;
      if (i > 0 && std::fabs(t - kTeleportAt) < kStep / 2) at += kTeleportJump;
      const Quat rotation = Quat::AngleAxis(yaw, Vec3::Up());
      const Vec3 velocity = rotation * Vec3::Forward() * Speed(t);
      _samples.push_back({t, at, rotation, velocity, true});
      at += velocity * static_cast<float>(kStep);
      yaw += YawRate(t) * static_cast<float>(kStep);
    }
  }

  State At(double t) const {
    const double clamped = std::clamp(t, 0.0, kPathEnd);
    const auto i = static_cast<std::size_t>(std::floor(clamped / kStep + 1e-6));
    return _samples[i];
  }

 private:
  static constexpr double kStep = 0.001;
  static constexpr int kSteps = static_cast<int>(kPathEnd / kStep);
  static float Speed(double t) { return t >= 5.0 && t < 6.0 ? 0.0f : kRunSpeed; }
  static float YawRate(double t) {
    if (t >= 2.0 && t < 3.0) return 90.0f;
    if (t >= 6.0 && t < 7.0) return -180.0f;
    if (t >= 10.0 && t < 11.0) return 120.0f;
    return 0.0f;
  }
  std::vector<State> _samples;
};

struct Delivery {
  double arrival;
  State state;
};

// The states the sender sent every 50 ms, as they reach the receiver: each delayed by the base latency
// plus a uniform jitter, some lost; sorted by arrival, so late ones come out of order.
std::vector<Delivery> Record(const TruePath& path, std::uint32_t seed, double jitter, double loss,
                             bool withVelocity = true) {
  std::mt19937 random(seed);
  std::vector<Delivery> out;
  for (int k = 0; k * kSendInterval <= kPathEnd + 1e-9; ++k) {
    const bool lost = static_cast<double>(random() % 10000) < loss * 10000.0;
    const double late = jitter * static_cast<double>(random() % 10001) / 10000.0;
    if (lost) continue;
    State state = path.At(k * kSendInterval);
    state.time = k * kSendInterval;
    state.hasVelocity = withVelocity;
    if (!withVelocity) state.velocity = {};
    out.push_back({state.time + kClockOffset + kBaseLatency + late, state});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Delivery& a, const Delivery& b) { return a.arrival < b.arrival; });
  return out;
}

// Plays the deliveries into `interpolator` and samples it every frame until `until` (local time).
std::vector<Pose> Play(SnapshotInterpolator& interpolator, const std::vector<Delivery>& deliveries,
                       double until) {
  std::vector<Pose> poses;
  std::size_t next = 0;
  for (double now = deliveries.front().arrival; now <= until; now += kFrame) {
    while (next < deliveries.size() && deliveries[next].arrival <= now) {
      interpolator.Push(deliveries[next].state, deliveries[next].arrival);
      ++next;
    }
    poses.push_back(interpolator.Sample(now));
  }
  return poses;
}

double LastLocal(const std::vector<Delivery>& deliveries) {
  return deliveries.back().arrival + 0.5;
}

// With 100 ms of jitter and 10 % loss, over several seeds: sender time never steps back, keeps moving, and
// the drawn position stays near the true one at the drawn time.
//
// The bound: between two received states the drawn point is on their chord. On the turns the chord
// stays within a few centimetres of the arc, even across a lost state; the worst case is an instant stop
// or start at 6 u/s next to lost states, where the chord cuts the corner by up to half of what was run
// during the gap (0.15 u for one lost state, 0.2 u for two in a row). 0.25 u leaves room for a few
// milliseconds of extrapolation past a stop when an unusually late state misses its turn. Outside that
// the error is far smaller (checked through the mean).
TEST(SnapshotInterpolator, FollowsAJitteryLossyPathWithoutSteppingBack) {
  constexpr float kBound = 0.25f;
  const TruePath path;
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    const std::vector<Delivery> deliveries = Record(path, seed, 0.1, 0.1);
    double firstAfterTeleport = 1e9;
    for (const Delivery& d : deliveries) {
      if (d.state.time >= kTeleportAt) firstAfterTeleport = std::min(firstAfterTeleport, d.state.time);
    }
    SnapshotInterpolator interpolator;
    const std::vector<Pose> poses = Play(interpolator, deliveries, LastLocal(deliveries));

    float worst = 0.0f;
    double sum = 0.0;
    int checked = 0;
    int stalled = 0;
    int jumps = 0;
    for (std::size_t i = 0; i < poses.size(); ++i) {
      const Pose& pose = poses[i];
      ASSERT_NE(pose.mode, Mode::None);
      if (i > 0) {
        ASSERT_GE(pose.time, poses[i - 1].time) << "frame " << i;
        if (pose.time == poses[i - 1].time) ++stalled;
        const float step = Vec3::Distance(pose.position, poses[i - 1].position);
        if (step > 1.0f) {
          ++jumps;
          EXPECT_TRUE(pose.snapped);
          EXPECT_NEAR(step, kTeleportJump.Length(), 0.5f);
          EXPECT_GE(pose.time, firstAfterTeleport);
        } else {
          EXPECT_LT(step, 0.2f) << "frame " << i << ": a slide, not a run";
        }
      }
      const bool teleportFrame = pose.time >= kTeleportAt && pose.time < firstAfterTeleport;
      if (pose.time < 0.0 || pose.time > kPathEnd || teleportFrame) continue;
      const float error = Vec3::Distance(pose.position, path.At(pose.time).position);
      EXPECT_LE(error, kBound) << "at sender time " << pose.time;
      worst = std::max(worst, error);
      sum += error;
      ++checked;
    }
    EXPECT_EQ(jumps, 1) << "the teleport snaps once, nothing else jumps";
    EXPECT_LE(stalled, 1) << "the drawn clock keeps moving";
    EXPECT_GE(poses.back().time, kPathEnd) << "the drawn clock reaches the end of the path";
    EXPECT_GT(checked, 600);
    EXPECT_LT(sum / checked, 0.03);
    // The delay covers the jitter and one interval, within its clamp.
    EXPECT_GE(interpolator.TargetDelay(), 0.13);
    EXPECT_LE(interpolator.TargetDelay(), 0.4);
    std::printf("seed %u: worst error %.3f u, mean %.4f u, delay %.0f ms\n", seed, worst, sum / checked,
                interpolator.Delay() * 1000.0);
  }
}

// Duplicates, and states that arrive after the drawn time has passed them, are refused and change no pose.
TEST(SnapshotInterpolator, DuplicateAndStaleStatesChangeNothing) {
  const TruePath path;
  const std::vector<Delivery> clean = Record(path, 9, 0.1, 0.1);
  std::vector<Delivery> noisy = clean;
  for (const Delivery& d : clean) {
    noisy.push_back({d.arrival + 0.004, d.state});  // a duplicate, usually still buffered
    noisy.push_back({d.arrival + 0.6, d.state});    // long after it was drawn
  }
  std::stable_sort(noisy.begin(), noisy.end(),
                   [](const Delivery& a, const Delivery& b) { return a.arrival < b.arrival; });

  SnapshotInterpolator reference;
  const std::vector<Pose> expected = Play(reference, clean, LastLocal(noisy));
  SnapshotInterpolator interpolator;
  std::vector<Pose> poses;
  std::size_t next = 0;
  int refused = 0;
  for (double now = noisy.front().arrival; now <= LastLocal(noisy); now += kFrame) {
    while (next < noisy.size() && noisy[next].arrival <= now) {
      if (!interpolator.Push(noisy[next].state, noisy[next].arrival)) ++refused;
      ++next;
    }
    poses.push_back(interpolator.Sample(now));
  }
  EXPECT_EQ(refused, static_cast<int>(2 * clean.size()));
  ASSERT_EQ(poses.size(), expected.size());
  for (std::size_t i = 0; i < poses.size(); ++i) {
    ASSERT_EQ(poses[i].time, expected[i].time) << "frame " << i;
    ASSERT_EQ(poses[i].position, expected[i].position) << "frame " << i;
    ASSERT_EQ(poses[i].rotation, expected[i].rotation) << "frame " << i;
  }
}

// When states stop, the copy runs on along the last velocity (sent, or derived from the two newest
// states) for at most 200 ms, then holds there.
TEST(SnapshotInterpolator, ExtrapolatesBrieflyThenHolds) {
  for (bool withVelocity : {true, false}) {
    SCOPED_TRACE(withVelocity ? "sent velocity" : "derived velocity");
    const Vec3 velocity{kRunSpeed, 0.0f, 0.0f};
    SnapshotInterpolator interpolator;
    State last;
    double now = 100.0;
    for (int k = 0; k <= 20; ++k) {
      last = {k * kSendInterval, velocity * static_cast<float>(k * kSendInterval), Quat::Identity(),
              withVelocity ? velocity : Vec3{}, withVelocity};
      ASSERT_TRUE(interpolator.Push(last, now + last.time));
    }
    const Vec3 end = last.position + velocity * 0.2f;
    bool sawExtrapolation = false;
    bool sawHold = false;
    for (; now < 103.0; now += kFrame) {
      const Pose pose = interpolator.Sample(now);
      const double ahead = pose.time - last.time;
      if (ahead <= 0.0) continue;
      if (ahead <= 0.2) {
        sawExtrapolation = true;
        EXPECT_EQ(pose.mode, Mode::Extrapolated);
        EXPECT_NEAR(pose.position.x, last.position.x + kRunSpeed * ahead, 1e-3);
      } else {
        sawHold = true;
        EXPECT_EQ(pose.mode, Mode::Held);
        EXPECT_NEAR(Vec3::Distance(pose.position, end), 0.0f, 1e-3f);
      }
    }
    EXPECT_TRUE(sawExtrapolation);
    EXPECT_TRUE(sawHold);
  }
}

// A sender at rest sends nothing; when it moves again, the copy does not slide across the silent gap.
TEST(SnapshotInterpolator, RestGapIsHeldNotSlidThrough) {
  SnapshotInterpolator interpolator;
  const double base = 50.0;
  auto push = [&](double t, Vec3 at, Vec3 velocity) {
    interpolator.Push({t, at, Quat::Identity(), velocity, true}, base + t + 0.05);
  };
  for (int k = 0; k <= 10; ++k) push(k * kSendInterval, {}, {});
  const Vec3 v{kRunSpeed, 0, 0};
  for (int k = 0; k <= 10; ++k) push(3.0 + k * kSendInterval, v * static_cast<float>(k * kSendInterval), v);
  for (double now = base + 0.1; now < base + 3.6; now += kFrame) {
    const Pose pose = interpolator.Sample(now);
    if (pose.time > 0.5 && pose.time < 2.9) {
      ASSERT_EQ(pose.position, Vec3{}) << "at sender time " << pose.time;
    }
    if (pose.time > 3.0 && pose.time < 3.5) {
      EXPECT_NEAR(pose.position.x, kRunSpeed * (pose.time - 3.0), 1e-3);
    }
  }
}

// The delay starts near 100 ms, settles just above the send interval on a clean link, grows within a
// second when states start arriving late, and shrinks back only slowly.
TEST(SnapshotInterpolator, DelayFollowsTheJitter) {
  const Vec3 v{kRunSpeed, 0, 0};
  SnapshotInterpolator interpolator;
  std::mt19937 random(3);
  double now = 10.0;
  double nextSend = now - 5.0;
  double lastDrawn = -1e9;
  auto run = [&](double seconds, double jitter) {
    std::vector<Delivery> pending;
    const double until = now + seconds;
    for (; now < until; now += kFrame) {
      while (nextSend + 5.0 <= now) {  // the sender clock is 5 s behind the receiver's
        const double late = jitter * static_cast<double>(random() % 1001) / 1000.0;
        pending.push_back(
            {nextSend + 5.0 + late, {nextSend, v * static_cast<float>(nextSend), Quat::Identity(), v, true}});
        nextSend += kSendInterval;
      }
      for (auto it = pending.begin(); it != pending.end();) {
        if (it->arrival <= now) {
          interpolator.Push(it->state, it->arrival);
          it = pending.erase(it);
        } else {
          ++it;
        }
      }
      const Pose pose = interpolator.Sample(now);
      ASSERT_GE(pose.time, lastDrawn);
      lastDrawn = pose.time;
    }
  };
  run(0.3, 0.0);
  EXPECT_NEAR(interpolator.Delay(), 0.1, 0.02);
  run(10.0, 0.0);
  EXPECT_LT(interpolator.Delay(), 0.075);
  EXPECT_GE(interpolator.Delay(), 0.05);
  run(1.0, 0.15);
  EXPECT_GE(interpolator.Delay(), 0.17) << "grows within a second";
  const double grown = interpolator.Delay();
  run(1.0, 0.0);
  EXPECT_GT(interpolator.Delay(), grown - 0.06) << "shrinks slowly";
}

}  // namespace
