#pragma once
// PumpUntil / PumpFor: the polling loop of the tests that drive clients by hand. `step` advances every
// client once (dispatch, a frame); the loop sleeps 1 ms between steps.

#include <chrono>
#include <functional>

namespace test_support {

// Steps, then checks `done`, until it holds (true) or the deadline passes (false).
bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));
// Steps for a while (to show that something does not happen).
void PumpFor(const std::function<void()>& step, std::chrono::milliseconds duration);

}  // namespace test_support
