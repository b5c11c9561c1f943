/*
 * Counts the callbacks a storage call runs and keeps the last text or number it delivered, so that
 * a test can pump until Runs is above 0 and then check which one it was.
 */
#pragma once
// Outcome: which of a call's callbacks ran, how often, and with what.

#include <functional>
#include <map>
#include <string>

namespace game::testing {

struct Outcome {
  int success = 0;
  int error = 0;
  int missing = 0;  // hasNotKey
  std::string text;
  int number = 0;
  std::map<std::string, int> balances;

  int Runs() const { return success + error + missing; }
  // The returned functions hold a pointer to this object, so it must stay in place until the call
  // has finished.
  std::function<void()> OnSuccess() {
    return [this] { ++success; };
  }
  std::function<void()> OnError() {
    return [this] { ++error; };
  }
  std::function<void()> OnMissing() {
    return [this] { ++missing; };
  }
  std::function<void(const std::string&)> OnText() {
    return [this](const std::string& value) {
      ++success;
      text = value;
    };
  }
  std::function<void(int)> OnNumber() {
    return [this](int value) {
      ++success;
      number = value;
    };
  }
};

}  // namespace game::testing
