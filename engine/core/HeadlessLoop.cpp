/*
 * Drives the world's frames in one of two loops and counts them. The limits and the quit request
 * are checked before each frame, so a frame limit of 0 runs nothing. Fast mode adds up a fixed
 * step without sleeping, while real-time mode sleeps to a schedule and passes on the measured gap.
 */
#include "engine/core/HeadlessLoop.h"

#include "engine/core/World.h"

#include <chrono>
#include <thread>

namespace engine {

std::int64_t HeadlessLoop::Run(const Options& options) {
  std::int64_t frames = 0;
  double elapsed = 0.0;
  auto limitReached = [&] {
    return (options.maxFrames && frames >= *options.maxFrames) ||
           (options.maxSeconds && elapsed >= *options.maxSeconds);
  };
  if (options.mode == Mode::AsFastAsPossible) {
    while (!_world.QuitRequested() && !limitReached()) {
      _world.Frame(options.frameTime);
      ++frames;
      elapsed += options.frameTime;
    }
    return frames;
  }

  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / (options.targetRate > 0.0f ? options.targetRate : 60.0f)));
  const auto start = Clock::now();
  auto last = start;
  auto next = start;
  while (!_world.QuitRequested() && !limitReached()) {
    // Deadlines advance by whole periods rather than from the wake-up time, so small oversleeps do
    // not add up.
    next += period;
    std::this_thread::sleep_until(next);
    auto now = Clock::now();
    _world.Frame(std::chrono::duration<float>(now - last).count());
    last = now;
    ++frames;
    elapsed = std::chrono::duration<double>(now - start).count();
    // After a long stall, start the schedule afresh instead of racing to catch up.
    if (now - next > period * 4) next = now;
  }
  return frames;
}

}  // namespace engine
