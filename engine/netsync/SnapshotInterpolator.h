#pragma once
// SnapshotInterpolator: draws one remote copy from a short buffer of received states, a little in the
// past, so that jitter and loss on the way do not show as stutter.

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

#include <array>
#include <cstddef>

namespace engine::netsync {

class SnapshotInterpolator {
 public:
  // One received state. `time` is the sender's clock in seconds; the two clocks need not agree.
  struct State {
    double time = 0.0;
    Vec3 position;
    Quat rotation;
    Vec3 velocity;
    bool hasVelocity = false;
  };

  // None: nothing received yet. Held: before the first state, or extrapolation has run out.
  enum class Mode { None, Interpolated, Extrapolated, Held };

  // What to draw. `time` is the sender time the pose stands for; it never decreases between samples.
  // `snapped` is set on the sample that jumped past the snap distance, so a consumer can skip sweeps.
  struct Pose {
    double time = 0.0;
    Vec3 position;
    Quat rotation;
    Mode mode = Mode::None;
    bool snapped = false;
  };

  struct Settings {
    double initialDelay = 0.1;  // a floor at first, fading at peakDecay as the link gets measured
    double minDelay = 0.05;     // the delay is clamped to [minDelay, maxDelay]
    double maxDelay = 0.4;
    double margin = 0.01;            // added to interval + jitter
    double maxIntervalCover = 0.15;  // gaps longer than this (long losses, pauses) are not waited for
    double growRate = 0.5;           // seconds of delay gained per second: the drawn clock runs at half speed
    double shrinkRate = 0.05;        // seconds of delay lost per second: the drawn clock runs 5 % fast
    double peakDecay = 0.02;         // how fast the remembered jitter and interval peaks fade, per second
    double clockRelax = 0.001;       // how fast the clock offset estimate may rise, per second
    double maxExtrapolation = 0.2;   // past the newest state, at most this far ahead, then hold
    double maxVelocityGap = 0.25;    // a velocity derived from the two newest states only when this close
    double maxInterpolationGap = 0.3;  // a longer gap (the sender was at rest) is held, then crossed quickly
    double resyncGap = 1.0;            // a state this far before the newest starts a new time base
    float snapDistance = 3.0f;         // a jump between neighbouring states longer than this snaps
  };

  static constexpr std::size_t kCapacity = 32;

  SnapshotInterpolator() = default;
  explicit SnapshotInterpolator(const Settings& settings) : _settings(settings) {}

  // A state received at local time `arrival` (seconds). Duplicates and states older than the pose last
  // drawn are ignored; returns whether the state was kept.
  bool Push(const State& state, double arrival);
  // The pose to draw at local time `now`. Call once per frame with a non-decreasing `now`.
  Pose Sample(double now);
  // Forgets every state and estimate (a new owner, a restarted sender).
  void Reset();

  std::size_t Count() const { return _count; }
  // The current interpolation delay and the one it is moving towards, in seconds.
  double Delay() const { return _delay; }
  double TargetDelay() const;
  // Local time minus sender time for the fastest arrival seen (running minimum, slowly relaxing).
  double ClockOffset() const { return _offset; }

 private:
  const State& At(std::size_t i) const { return _states[(_head + i) % kCapacity]; }
  State& At(std::size_t i) { return _states[(_head + i) % kCapacity]; }
  void Insert(const State& state);
  void UpdateEstimates(const State& state, double arrival, bool newest);
  void AdvancePlayback(double now);
  void DropPassed();
  Pose Extrapolate(const State& from, const State* before, double t) const;
  Vec3 VelocityOf(const State& from, const State* before) const;

  Settings _settings;
  std::array<State, kCapacity> _states{};
  std::size_t _head = 0;
  std::size_t _count = 0;

  bool _haveClock = false;
  double _offset = 0.0;
  double _lastArrival = 0.0;
  double _startFloor = 0.0;  // the initial delay, fading as the link gets measured
  double _jitterPeak = 0.0;
  double _intervalPeak = 0.0;

  bool _playing = false;
  double _playback = 0.0;  // the sender time drawn last
  double _lastNow = 0.0;
  double _delay = 0.0;
  State _passed;  // the state dropped last, for a velocity when the newest carries none
  bool _havePassed = false;
  Vec3 _lastPosition;
  bool _haveDrawn = false;
};

}  // namespace engine::netsync
