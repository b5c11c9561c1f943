/*
 * Tests an event that calls its handlers in subscription order and hands out Subscription objects
 * that own the registrations. Resetting, overwriting or destroying a handle removes its handler.
 * Much of the code changes the event while it is delivering: handlers add or drop subscriptions,
 * fire again, throw, or destroy the event itself. Fire returns true if the event survived the
 * delivery, even when nobody listened or a handler threw, and false if it was destroyed on the
 * way.
 */
#include "engine/event/Event.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Event;
using engine::Subscription;
using engine::log::Level;
using engine::log::LogCapture;

namespace {

// Records which handlers ran, in order.
struct Journal {
  std::vector<std::string> lines;
  // The returned handler keeps a pointer to this Journal, so the Journal must stay in place for as
  // long as the handler can be called. The text is moved into the handler and needs no outside
  // storage.
  std::function<void()> Note(std::string line) {
    return [this, line = std::move(line)] { lines.push_back(line); };
  }
};

// An object owning its event, as the users of Event do; handlers may destroy it.
struct Owner {
  // Declared before the subscriptions, so on destruction the handles go first, while the event
  // still exists.
  Event<int> changed;
  std::vector<Subscription> own;
};

struct Copies {
  int* count;
  explicit Copies(int* c) : count(c) {}
  // Declaring the copy constructor suppresses the implicit move constructor, so an attempted move
  // is counted as a copy too.
  Copies(const Copies& other) : count(other.count) { ++*count; }
};

}  // namespace

TEST(Event, DeliversInSubscriptionOrderWithTheArguments) {
  Event<int, const std::string&> event;
  std::vector<std::string> seen;
  auto a = event.Subscribe([&](int n, const std::string& s) { seen.push_back("a" + std::to_string(n) + s); });
  auto b = event.Subscribe([&](int n, const std::string& s) { seen.push_back("b" + std::to_string(n) + s); });
  auto c = event.Subscribe([&](int, const std::string&) { seen.push_back("c"); });
  b.Reset();
  // Subscribed after b was removed, yet it runs after c: a freed place in the order is not given
  // to a newcomer.
  auto d = event.Subscribe([&](int, const std::string&) { seen.push_back("d"); });
  EXPECT_EQ(event.Count(), 3u);
  EXPECT_TRUE(event.Fire(7, "x"));
  EXPECT_EQ(seen, (std::vector<std::string>{"a7x", "c", "d"}));
}

TEST(Event, FiringCopiesNoArgumentTheHandlersTakeByReference) {
  Event<Copies> event;
  int copies = 0;
  auto a = event.Subscribe([](const Copies&) {});
  auto b = event.Subscribe([](const Copies&) {});
  event.Fire(Copies(&copies));
  EXPECT_EQ(copies, 0);
}

TEST(Event, HandlerSubscribedDuringDeliveryWaitsForTheNextOne) {
  Event<> event;
  Journal journal;
  // Keeps the new handles alive; a discarded handle would drop its handler at once and the second
  // delivery would have nothing to show.
  std::vector<Subscription> added;
  auto a = event.Subscribe([&] {
    journal.lines.push_back("a");
    // Enough subscriptions to make the list grow while this handler runs.
    for (int i = 0; i < 16; ++i) added.push_back(event.Subscribe(journal.Note("late")));
  });
  auto b = event.Subscribe(journal.Note("b"));
  event.Fire();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"a", "b"}));
  // Without this the next firing would add 16 more. What remains is b plus the 16 late handlers,
  // which makes 17 lines with b in front.
  a.Reset();
  journal.lines.clear();
  event.Fire();
  EXPECT_EQ(journal.lines.size(), 17u);
  EXPECT_EQ(journal.lines.front(), "b");
}

TEST(Event, HandlerUnsubscribedDuringDeliveryIsNotCalledAfterwards) {
  // Each case: which subscription the first handler drops, and who runs in that delivery.
  struct Case {
    const char* name;
    int drop;  // index among a, b, c
    std::vector<std::string> firstDelivery;
    std::vector<std::string> secondDelivery;
  };
  const std::vector<Case> cases = {
      {"itself", 0, {"a", "b", "c"}, {"b", "c"}},
      {"the next", 1, {"a", "c"}, {"a", "c"}},
      {"the last", 2, {"a", "b"}, {"a", "b"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Event<> event;
    std::vector<std::string> seen;
    // Sized up front so that the first handler can refer to any slot by index, including those
    // filled after it was created.
    std::vector<Subscription> subs(3);
    const std::string label = "a";  // read after the handler dropped itself: its captures must survive
    subs[0] = event.Subscribe([&, label, drop = test.drop] {
      subs[drop].Reset();
      seen.push_back(label);
    });
    subs[1] = event.Subscribe([&] { seen.push_back("b"); });
    subs[2] = event.Subscribe([&] { seen.push_back("c"); });
    event.Fire();
    EXPECT_EQ(seen, test.firstDelivery);
    // One of three is dropped in each case, and the count already reflects it right after the
    // delivery.
    EXPECT_EQ(event.Count(), 2u);
    seen.clear();
    event.Fire();
    EXPECT_EQ(seen, test.secondDelivery);
  }
}

TEST(Event, NestedDeliveryFollowsTheSameRules) {
  Event<int> event;
  std::vector<std::string> seen;
  Subscription c;
  // Fires again from inside its own call, so the inner delivery runs to its end before the outer
  // one reaches b. The order is a0, then a1 and b1, where c is dropped, then b0; c appears at
  // neither level. The depth check stops the recursion after one step.
  auto a = event.Subscribe([&](int depth) {
    seen.push_back("a" + std::to_string(depth));
    if (depth == 0) event.Fire(1);
  });
  auto b = event.Subscribe([&](int depth) {
    seen.push_back("b" + std::to_string(depth));
    if (depth == 1) c.Reset();  // dropped in the inner delivery: the outer one skips it too
  });
  c = event.Subscribe([&](int depth) { seen.push_back("c" + std::to_string(depth)); });
  EXPECT_TRUE(event.Fire(0));
  EXPECT_EQ(seen, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
  EXPECT_EQ(event.Count(), 2u);
}

TEST(Event, HandlerMayDestroyTheOwnerOfTheEvent) {
  // The owner dies in the first handler, at the outer or the inner level of a nested delivery.
  for (int dieAtDepth : {0, 1}) {
    SCOPED_TRACE(dieAtDepth);
    auto owner = std::make_unique<Owner>();
    std::vector<std::string> seen;
    // Held outside the owner, so it outlives the event and shows what a leftover handle does
    // afterwards.
    Subscription outside;
    // With death at depth 0 the first call destroys the owner and returns. At depth 1 the first
    // call fires again, and the inner call destroys the owner while two deliveries are still on
    // the stack. Nothing after the destruction may touch the owner; the variables captured by
    // reference live in the test body.
    owner->own.push_back(owner->changed.Subscribe([&](int depth) {
      seen.push_back("first" + std::to_string(depth));
      if (depth == dieAtDepth) {
        owner.reset();  // frees this handler's own subscription and the event with it
        return;
      }
      // The inner Fire reports false because the event died during it. The outer delivery must
      // then stop as well, so neither "own" nor "outside" is ever recorded.
      EXPECT_FALSE(owner->changed.Fire(depth + 1));
    }));
    owner->own.push_back(
        owner->changed.Subscribe([&](int depth) { seen.push_back("own" + std::to_string(depth)); }));
    outside = owner->changed.Subscribe([&](int depth) { seen.push_back("outside" + std::to_string(depth)); });
    EXPECT_FALSE(owner->changed.Fire(0));
    EXPECT_EQ(owner, nullptr);
    if (dieAtDepth == 0) {
      EXPECT_EQ(seen, (std::vector<std::string>{"first0"}));
    } else {
      EXPECT_EQ(seen, (std::vector<std::string>{"first0", "first1"}));
    }
    EXPECT_FALSE(outside.Active());
    outside.Reset();
  }
}

TEST(Event, ThrowingHandlerIsLoggedAndTheRestStillRun) {
  LogCapture log;
  Event<> unnamed;
  Event<> named("Scores.Changed");
  std::vector<std::string> seen;
  auto a = unnamed.Subscribe([&] {
    seen.push_back("a");
    throw std::runtime_error("broken score");
  });
  auto b = unnamed.Subscribe([&] {
    seen.push_back("b");
    // An int carries no what() text, so the log falls back to a fixed description.
    throw 42;
  });
  auto c = unnamed.Subscribe([&] { seen.push_back("c"); });
  auto d = named.Subscribe([] { throw std::logic_error("bad"); });
  // Exceptions do not leave Fire and do not turn its result to false; the event still exists, and
  // c is reached after two throwing handlers.
  EXPECT_TRUE(unnamed.Fire());
  EXPECT_TRUE(named.Fire());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  // An unnamed event logs a general message, while a named one includes its name. Three throws
  // give exactly three errors.
  EXPECT_EQ(log.Count(Level::Error, "Event: a handler threw: broken score"), 1);
  EXPECT_EQ(log.Count(Level::Error, "Event: a handler threw: an exception that is not a std::exception"), 1);
  EXPECT_EQ(log.Count(Level::Error, "Event: a handler of Scores.Changed threw: bad"), 1);
  EXPECT_EQ(log.CountLevel(Level::Error), 3);
}

TEST(Event, SubscriptionOutlivingTheEventIsHarmless) {
  // The optional lets the test end the event's life at a chosen moment while the handle remains.
  std::optional<Event<>> event(std::in_place);
  int calls = 0;
  auto kept = event->Subscribe([&] { ++calls; });
  Subscription moved;
  EXPECT_TRUE(kept.Active());
  event.reset();
  EXPECT_FALSE(kept.Active());
  moved = std::move(kept);
  // The first Reset acts on a handle whose event is gone, the second on an already empty handle;
  // both must do nothing.
  moved.Reset();
  moved.Reset();
  EXPECT_EQ(calls, 0);
}

TEST(Event, MovedSubscriptionsKeepOrDropExactlyTheirHandler) {
  Event<> event;
  Journal journal;
  Subscription a = event.Subscribe(journal.Note("a"));
  Subscription b = event.Subscribe(journal.Note("b"));
  Subscription moved(std::move(a));
  EXPECT_FALSE(a.Active());
  a.Reset();  // a moved-from handle removes nothing
  EXPECT_TRUE(moved.Active());
  moved = std::move(b);  // assigning over an active handle drops its handler
  std::vector<Subscription> many;
  for (int i = 0; i < 20; ++i)
    many.push_back(event.Subscribe([] {}));  // handles moved while the vector grows
  // The handler of b plus the 20 added in the loop; that of a went away when its handle was
  // overwritten.
  EXPECT_EQ(event.Count(), 21u);
  event.Fire();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"b"}));
  many.clear();
  moved.Reset();
  EXPECT_TRUE(event.Empty());
}

TEST(Event, MovedEventKeepsItsSubscribers) {
  Event<int> first;
  int sum = 0;
  auto s = first.Subscribe([&](int n) { sum += n; });
  // Handlers move with the event, and the existing handle s follows them without being renewed.
  Event<int> second(std::move(first));
  EXPECT_TRUE(first.Empty());
  // The moved-from event stays usable as an empty one, so the 100 reaches nobody and the result is
  // still true.
  EXPECT_TRUE(first.Fire(100));
  second.Fire(1);
  Event<int> third;
  auto dropped = third.Subscribe([&](int n) { sum += 1000 * n; });
  third = std::move(second);  // the old event of `third` ends, its subscription stays harmless
  third.Fire(2);
  // Only 1 and 2 were received. The handler formerly on the third event would have added 2000 had
  // it survived the move assignment.
  EXPECT_EQ(sum, 3);
  EXPECT_FALSE(dropped.Active());
  s.Reset();
  EXPECT_TRUE(third.Empty());
}

TEST(Event, EmptyCallablesSubscribeNothing) {
  Event<int> event;
  // A null function pointer and an empty std::function are refused on subscribing, so a later Fire
  // has nothing uncallable to run.
  void (*none)(int) = nullptr;
  auto a = event.Subscribe(std::function<void(int)>());
  auto b = event.Subscribe(none);
  EXPECT_FALSE(a.Active());
  EXPECT_FALSE(b.Active());
  EXPECT_TRUE(event.Empty());
  EXPECT_TRUE(event.Fire(1));
}

TEST(Event, DroppingAHandlerThatOwnsAnotherSubscriptionOfTheSameEvent) {
  // Destroying a handler drops the subscription it captured, while the list is being changed.
  for (bool duringDelivery : {false, true}) {
    SCOPED_TRACE(duringDelivery);
    Event<> event;
    Journal journal;
    // Removing the outer handler destroys its captures, which frees the last owner of this
    // subscription and so removes a second handler from the same event. The event has to cope with
    // a removal that starts within another removal.
    auto inner = std::make_shared<Subscription>(event.Subscribe(journal.Note("inner")));
    Subscription outer = event.Subscribe([inner, &journal] { journal.lines.push_back("outer"); });
    inner.reset();  // the outer handler is now the only owner of the inner subscription
    Subscription trigger;
    if (duringDelivery) {
      // Subscribed last, so inner and outer have both run by the time it drops them.
      trigger = event.Subscribe([&] { outer.Reset(); });
      event.Fire();
      EXPECT_EQ(journal.lines, (std::vector<std::string>{"inner", "outer"}));
    } else {
      outer.Reset();
    }
    // In the delivery case the trigger itself is still subscribed; otherwise nothing is left. On
    // the next firing the trigger only resets an empty handle, so no line is added.
    EXPECT_EQ(event.Count(), duringDelivery ? 1u : 0u);
    journal.lines.clear();
    event.Fire();
    EXPECT_TRUE(journal.lines.empty());
  }
}
