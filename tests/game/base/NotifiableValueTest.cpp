/*
 * Checks when a NotifiableValue tells its subscribers about a change and what they may do while
 * being told. SetValue compares first, stores the new value, then raises the plain event and after
 * it the typed one. Handlers may drop other subscriptions or even destroy the value in the middle
 * of this.
 */
#include "game/base/NotifiableValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game::NotifiableValue;

// Logs both events in one list to show their order. The typed line holds the argument and then the
// stored value, so "typed 6 6" proves the value was stored before the call. The handlers capture
// this, so a recorder must stay where it was built.
template <typename T>
struct Recorder {
  explicit Recorder(NotifiableValue<T>& value) : value(value) {
    a = value.SubscribeChange([this] { events.push_back("change " + Read()); });
    b = value.SubscribeChangeType(
        [this](const T& v) { events.push_back("typed " + Show(v) + " " + Read()); });
  }
  // The quotes keep an empty text visible in the log.
  static std::string Show(const T& v) {
    if constexpr (std::is_same_v<T, std::string>)
      return "'" + v + "'";
    else
      return std::to_string(v);
  }
  std::string Read() const { return Show(value.Value()); }
  NotifiableValue<T>& value;
  std::vector<std::string> events;
  engine::Subscription a, b;
};

TEST(NotifiableValue, EqualValueRaisesNothingAndBothEventsSeeTheStoredValue) {
  NotifiableValue<int> value(5);
  Recorder<int> r(value);
  value.SetValue(5);
  EXPECT_TRUE(r.events.empty());
  value.SetValue(6);
  EXPECT_EQ(r.events, (std::vector<std::string>{"change 6", "typed 6 6"}));
}

TEST(NotifiableValue, TextStartsAbsentSoTheFirstEmptyTextIsAChange) {
  NotifiableValue<std::string> value;
  Recorder<std::string> r(value);
  value.SetValue("");
  // The second empty text equals the stored one, so the list stays at one pair of events.
  value.SetValue("");
  EXPECT_EQ(r.events, (std::vector<std::string>{"change ''", "typed '' ''"}));
}

TEST(NotifiableValue, ConstructionRaisesNothingAndDroppedSubscriptionsStop) {
  NotifiableValue<float> value(4.0f);
  EXPECT_EQ(value.Value(), 4.0f);
  int calls = 0;
  {
    auto s = value.SubscribeChange([&] { ++calls; });
    value.SetValue(1.0f);
  }
  // The subscription ended with the block above, so only the change to 1.0 is counted.
  value.SetValue(2.0f);
  EXPECT_EQ(calls, 1);
}

TEST(NotifiableValue, HandlerMayDropAnotherSubscriptionDuringTheEvent) {
  NotifiableValue<bool> value;
  engine::Subscription second;
  int secondCalls = 0;
  // The handler refers to the variable, which is filled only on the next line but before the first
  // event.
  auto first = value.SubscribeChange([&] { second.Reset(); });
  second = value.SubscribeChange([&] { ++secondCalls; });
  value.SetValue(true);
  EXPECT_EQ(secondCalls, 0);  // removed before its turn: never called into a dead subscriber
  value.SetValue(false);
  EXPECT_EQ(secondCalls, 0);
}

TEST(NotifiableValue, ChangeHandlerMayDestroyTheValue) {
  auto value = std::make_unique<NotifiableValue<std::string>>();
  int typedCalls = 0;
  // Both subscriptions outlive the value, so letting go of them afterwards must work without it.
  auto destroy = value->SubscribeChange([&] { value.reset(); });
  auto typed = value->SubscribeChangeType([&](const std::string&) { ++typedCalls; });
  value->SetValue("gone");  // nothing of the value may be touched once it is destroyed
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(typedCalls, 0);
}

}  // namespace
