/*
 * Turns timed states that arrive unevenly into a smooth pose for the moment being drawn. Push
 * sorts each state in by sender time and updates the estimates of clock offset, lateness and
 * spacing. Sample derives a playback time from them, which does not run backwards between resets,
 * and blends, extrapolates or holds around it. Arrival times and the time given to Sample must
 * come from the same clock.
 */
#include "engine/netsync/SnapshotInterpolator.h"

#include <algorithm>
#include <cmath>

namespace engine::netsync {

namespace {

// The velocity is checked only when the state claims to have one, as it is not read otherwise.
bool Finite(const SnapshotInterpolator::State& s) {
  return std::isfinite(s.time) && std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
         std::isfinite(s.position.z) && std::isfinite(s.rotation.x) && std::isfinite(s.rotation.y) &&
         std::isfinite(s.rotation.z) && std::isfinite(s.rotation.w) &&
         (!s.hasVelocity ||
          (std::isfinite(s.velocity.x) && std::isfinite(s.velocity.y) && std::isfinite(s.velocity.z)));
}

}  // namespace

bool SnapshotInterpolator::Push(const State& state, double arrival) {
  if (!Finite(state) || !std::isfinite(arrival)) return false;
  // A sender clock that went far back (a restarted sender) would otherwise be ignored for good.
  if (_count > 0 && state.time < At(_count - 1).time - _settings.resyncGap) Reset();
  // This test must follow the reset above, or the old playback time would refuse a restarted
  // sender's states.
  if (_playing && state.time <= _playback) return false;
  for (std::size_t i = 0; i < _count; ++i) {
    // Equal times would give a zero gap, which Sample divides by.
    if (At(i).time == state.time) return false;
  }
  const bool newest = _count == 0 || state.time > At(_count - 1).time;
  // The estimates must be updated before the insert, because they measure the interval from the
  // previous newest state.
  UpdateEstimates(state, arrival, newest);
  Insert(state);
  return true;
}

void SnapshotInterpolator::UpdateEstimates(const State& state, double arrival, bool newest) {
  // The sample mixes clock difference and travel time: stamped 10.0 and received at 12.05 gives
  // 2.05. The smallest sample serves as the reference, and anything above it counts as lateness.
  const double sample = arrival - state.time;
  if (!_haveClock) {
    _haveClock = true;
    _offset = sample;
    _lastArrival = arrival;
    _startFloor = _settings.initialDelay;
    _jitterPeak = 0.0;
    _intervalPeak = 0.0;
    return;
  }
  const double elapsed = std::max(0.0, arrival - _lastArrival);
  _lastArrival = std::max(_lastArrival, arrival);
  _jitterPeak = std::max(0.0, _jitterPeak - _settings.peakDecay * elapsed);
  _intervalPeak = std::max(0.0, _intervalPeak - _settings.peakDecay * elapsed);
  _startFloor = std::max(0.0, _startFloor - _settings.peakDecay * elapsed);
  // The minimum may rise slowly so that a drifting sender clock is followed; a faster arrival lowers
  // it at once, and the lateness already seen grows by as much against the new reference.
  const double relaxed = _offset + _settings.clockRelax * elapsed;
  // With a relaxed offset of 2.05, a sample of 2.00 lowers the offset to 2.00 and raises the
  // jitter peak by 0.05.
  if (sample < relaxed) {
    _jitterPeak += relaxed - sample;
    _offset = sample;
  } else {
    _offset = relaxed;
  }
  _jitterPeak = std::max(_jitterPeak, sample - _offset);
  // A state that fills in an older slot says nothing about the sending interval. The cap keeps a
  // long rest from inflating the delay.
  if (newest && _count > 0) {
    _intervalPeak =
        std::max(_intervalPeak, std::min(state.time - At(_count - 1).time, _settings.maxIntervalCover));
  }
}

void SnapshotInterpolator::Insert(const State& state) {
  // A full buffer gives up its oldest state, which is kept in _passed so a velocity can still be
  // derived from it.
  if (_count == kCapacity) {
    _passed = At(0);
    _havePassed = true;
    _head = (_head + 1) % kCapacity;
    --_count;
  }
  std::size_t i = _count;
  // Later states move up one slot: 1.2 arriving after 1.0, 1.1 and 1.3 shifts only 1.3. A state in
  // order moves nothing.
  while (i > 0 && At(i - 1).time > state.time) {
    At(i) = At(i - 1);
    --i;
  }
  At(i) = state;
  ++_count;
}

// The delay has to cover the worst recent lateness plus one sending interval: 0.03 and 0.1 with a
// margin of 0.02 give 0.15. The decaying start floor holds it up while there are few measurements.
double SnapshotInterpolator::TargetDelay() const {
  if (!_haveClock) return _settings.initialDelay;
  const double measured = _jitterPeak + _intervalPeak + _settings.margin;
  return std::clamp(std::max(measured, _startFloor), _settings.minDelay, _settings.maxDelay);
}

void SnapshotInterpolator::AdvancePlayback(double now) {
  const double target = now - _offset - TargetDelay();
  if (!_playing) {
    _playing = true;
    _playback = target;
    _lastNow = now;
    _delay = now - _offset - _playback;
    return;
  }
  const double dt = std::max(0.0, now - _lastNow);
  _lastNow = std::max(_lastNow, now);
  double next = _playback + dt;
  const double error = target - next;
  // A positive error means playback lags its target. A large lag is jumped, a small one is caught
  // up at shrinkRate; playback that is too far ahead is slowed at growRate instead of being set
  // back.
  if (error > _settings.resyncGap) {
    next = target;
  } else if (error > 0.0) {
    next += std::min(error, _settings.shrinkRate * dt);
  } else {
    next -= std::min(-error, _settings.growRate * dt);
  }
  _playback = std::max(_playback, next);
  _delay = now - _offset - _playback;
}

void SnapshotInterpolator::DropPassed() {
  // Afterwards the first state is the last one at or before playback, if there is one, and the
  // second lies after it. One state always stays as the base for extrapolation.
  while (_count >= 2 && At(1).time <= _playback) {
    _passed = At(0);
    _havePassed = true;
    _head = (_head + 1) % kCapacity;
    --_count;
  }
}

// Without a sent velocity it is derived from the previous state. A long gap or a teleport between
// the two says nothing about current motion, so both give zero.
Vec3 SnapshotInterpolator::VelocityOf(const State& from, const State* before) const {
  if (from.hasVelocity) return from.velocity;
  if (!before) return {};
  const double gap = from.time - before->time;
  if (gap <= 0.0 || gap > _settings.maxVelocityGap) return {};
  if (Vec3::Distance(from.position, before->position) > _settings.snapDistance) return {};
  return (from.position - before->position) / static_cast<float>(gap);
}

SnapshotInterpolator::Pose SnapshotInterpolator::Extrapolate(const State& from, const State* before,
                                                             double t) const {
  const double ahead = std::max(0.0, t - from.time);
  // Past the limit the pose freezes where extrapolation had got to: 0.3 ahead with a limit of 0.2
  // moves on by 0.2 and stays there.
  const bool held = ahead > _settings.maxExtrapolation;
  const double used = held ? _settings.maxExtrapolation : ahead;
  Pose pose;
  pose.time = t;
  pose.position = from.position + VelocityOf(from, before) * static_cast<float>(used);
  pose.rotation = from.rotation;
  pose.mode = held ? Mode::Held : Mode::Extrapolated;
  return pose;
}

SnapshotInterpolator::Pose SnapshotInterpolator::Sample(double now) {
  if (_count == 0) return {};
  // Playback must advance before passed states are dropped, and the references below are taken
  // only after the buffer has settled.
  AdvancePlayback(now);
  DropPassed();
  const double t = _playback;
  const State& a = At(0);
  const State* before = _havePassed ? &_passed : nullptr;
  Pose pose;
  if (t < a.time) {
    pose = {t, a.position, a.rotation, Mode::Held, false};
  } else if (_count == 1) {
    pose = Extrapolate(a, before, t);
  } else {
    const State& b = At(1);
    const double gap = b.time - a.time;
    if (Vec3::Distance(a.position, b.position) > _settings.snapDistance) {
      // A teleport: carry on from the old side until the new state's time, then jump.
      pose = Extrapolate(a, before, t);
    } else if (gap > _settings.maxInterpolationGap) {
      // The sender sent nothing (at rest): hold, and cross over only during the last usual interval.
      const double lead = std::clamp(_intervalPeak, 0.02, _settings.maxIntervalCover);
      // With the next state at 8.0 and a lead of 0.1, crossing starts at 7.9, and at 7.95 the pose
      // is halfway.
      const double start = b.time - lead;
      pose = Extrapolate(a, before, std::min(t, start));
      if (t > start) {
        const float u = static_cast<float>((t - start) / lead);
        pose.position = Vec3::Lerp(pose.position, b.position, u);
        pose.rotation = Quat::Slerp(pose.rotation, b.rotation, u);
        pose.mode = Mode::Interpolated;
      }
      pose.time = t;
    } else {
      const float u = static_cast<float>((t - a.time) / gap);
      pose = {t, Vec3::Lerp(a.position, b.position, u), Quat::Slerp(a.rotation, b.rotation, u),
              Mode::Interpolated, false};
    }
  }
  // _haveDrawn keeps the first pose from being reported as a jump from a position that was never
  // drawn.
  pose.snapped = Vec3::Distance(pose.position, _lastPosition) > _settings.snapDistance && _haveDrawn;
  _lastPosition = pose.position;
  _haveDrawn = true;
  return pose;
}

// Everything but the settings returns to its starting value, so the next Push sets up the clock
// afresh.
void SnapshotInterpolator::Reset() {
  const Settings settings = _settings;
  *this = SnapshotInterpolator(settings);
}

}  // namespace engine::netsync
