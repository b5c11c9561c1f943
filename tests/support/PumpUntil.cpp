/*
 * Drives a caller's step on the calling thread in a polling loop; PumpFor is that loop with a
 * condition that never holds.
 */
#include "tests/support/PumpUntil.h"

#include <thread>

namespace test_support {

bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    step();
    if (done()) return true;
    // Tested after done, so even a zero deadline gets one step.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void PumpFor(const std::function<void()>& step, std::chrono::milliseconds duration) {
  PumpUntil(
      step, [] { return false; }, duration);
}

}  // namespace test_support
