/*
 * Tests a signal bus that delivers typed signals first to subscribers and then to bound commands,
 * which are built through the container. The fixture binds a shared Journal and declares the
 * signals; a test then subscribes or binds, fires, and reads the Journal or the captured log.
 * Commands get the Journal through Construct before Execute runs, so what they write also shows
 * which instance the container supplied.
 */
#include "engine/di/SignalBus.h"
#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::di::Container;
using engine::di::SignalBus;
using engine::log::Level;
using engine::log::LogCapture;

struct Signals {
  struct Plain {};
  struct Optional {};
  struct WithName {
    std::string SceneName;
  };
  struct NeedMore {
    int Amount;
  };
};

struct Journal {
  std::vector<std::string> lines;
  // Addresses of the commands that ran. The test counts the entries instead of comparing them, as
  // an address can be reused once a command is gone.
  std::vector<const void*> commands;
  int version = 0;
};

struct NameCommand {
  Journal* journal = nullptr;
  // Empty until Execute runs. If one object served both "One" and "Two", the second call would
  // find "One" here and fail the expectation.
  std::string seen;
  void Construct(Journal& j) { journal = &j; }
  void Execute(const Signals::WithName& s) {
    EXPECT_TRUE(seen.empty()) << "a command object must serve one firing";
    seen = s.SceneName;
    journal->lines.push_back("command " + s.SceneName + " v" + std::to_string(journal->version));
    journal->commands.push_back(this);
  }
};

struct AmountCommand {
  Journal* journal = nullptr;
  void Construct(Journal& j) { journal = &j; }
  void Execute(int amount) { journal->lines.push_back("amount " + std::to_string(amount)); }
};

struct VersionCommand {
  std::shared_ptr<Journal> journal;
  // Set from the container when the command is built, so it reveals which Journal was bound at the
  // time of the firing.
  Journal* injected = nullptr;
  void Construct(Journal& j) { injected = &j; }
  void Execute() { injected->lines.push_back("version " + std::to_string(injected->version)); }
};

class SignalBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = std::make_shared<Journal>();
    container.BindInstance(journal);
    bus.DeclareSignal<Signals::Plain>();
    // The true flag marks the signal as one that may go unreceived without a warning.
    bus.DeclareSignal<Signals::Optional>(true);
    bus.DeclareSignal<Signals::WithName>();
    bus.DeclareSignal<Signals::NeedMore>();
  }
  // Declared before the bus, which is constructed from it; members are destroyed in reverse order,
  // so the container also outlives the bus.
  Container container;
  SignalBus bus{container};
  // Shared with the container, so a test can still read the first Journal after the binding has
  // been replaced.
  std::shared_ptr<Journal> journal;
  LogCapture log;
};

TEST_F(SignalBusTest, SubscribersRunInOrderThenAFreshCommandPerFiring) {
  bus.BindCommand<Signals::WithName, NameCommand>();
  auto a = bus.Subscribe<Signals::WithName>(
      [&](const Signals::WithName& s) { journal->lines.push_back("a " + s.SceneName); });
  // A handler may leave out the signal parameter when it needs only the notification.
  auto b = bus.Subscribe<Signals::WithName>([&] { journal->lines.push_back("b"); });
  bus.Fire(Signals::WithName{"One"});
  bus.Fire(Signals::WithName{"Two"});
  EXPECT_EQ(journal->lines,
            (std::vector<std::string>{"a One", "b", "command One v0", "a Two", "b", "command Two v0"}));
  ASSERT_EQ(journal->commands.size(), 2u);
}

TEST_F(SignalBusTest, FieldBindingPassesThePlainValue) {
  // The member pointer picks the part of the signal to pass on, so Execute takes an int and need
  // not know the signal type.
  bus.BindCommandToField<Signals::NeedMore, AmountCommand, &Signals::NeedMore::Amount>();
  bus.Fire(Signals::NeedMore{150});
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"amount 150"}));
}

TEST_F(SignalBusTest, CommandAfterRebindSeesTheNewInstance) {
  bus.BindCommand<Signals::Plain, VersionCommand>();
  bus.Fire(Signals::Plain{});
  auto replacement = std::make_shared<Journal>();
  replacement->version = 2;
  // The command binding is not renewed. The second firing still writes to the replacement, because
  // dependencies are looked up for each new command and not when the command is bound.
  container.Rebind(replacement);
  bus.Fire(Signals::Plain{});
  EXPECT_EQ(journal->lines, (std::vector<std::string>{"version 0"}));
  EXPECT_EQ(replacement->lines, (std::vector<std::string>{"version 2"}));
}

TEST_F(SignalBusTest, UnreceivedPlainSignalWarnsAndOptionalStaysSilent) {
  bus.Fire(Signals::Optional{});
  EXPECT_EQ(log.CountLevel(Level::Warning), 0);
  bus.Fire(Signals::Plain{});
  EXPECT_TRUE(log.Contains(Level::Warning, "Signals::Plain"));
  EXPECT_EQ(log.CountLevel(Level::Warning), 1);
}

TEST_F(SignalBusTest, DroppedSubscriptionStopsDeliveryEvenDuringAFiring) {
  // Declared ahead of the first handler so that its lambda can refer to it; the real subscription
  // is assigned later. Had the second handler still run, calls would be 101 instead of 1.
  engine::Subscription second;
  int calls = 0;
  auto first = bus.Subscribe<Signals::Plain>([&] {
    ++calls;
    second.Reset();  // removed before its turn in the same firing
  });
  second = bus.Subscribe<Signals::Plain>([&] { calls += 100; });
  bus.Fire(Signals::Plain{});
  EXPECT_EQ(calls, 1);
  // Returns false because the handler already dropped this subscription; the next call returns
  // true as the first one is still active.
  EXPECT_FALSE(SignalBus::TryUnsubscribe(second));
  EXPECT_TRUE(SignalBus::TryUnsubscribe(first));
  bus.Fire(Signals::Plain{});  // nobody left: warns, calls nothing
  EXPECT_EQ(calls, 1);
}

TEST_F(SignalBusTest, UndeclaredSignalIsAnErrorAndDoesNothing) {
  struct Stray {};
  int calls = 0;
  // Using an undeclared type must neither throw nor deliver: the problem shows up only as a logged
  // error.
  auto s = bus.Subscribe<Stray>([&] { ++calls; });
  bus.Fire(Stray{});
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Contains(Level::Error, "Stray is not declared"));
}

TEST_F(SignalBusTest, ChildBusForwardsParentSignalsAndKeepsItsOwn) {
  struct Local {};
  Container childContainer(&container);
  SignalBus child(childContainer, &bus);
  child.DeclareSignal<Local>();
  int parentSignal = 0, localSignal = 0;
  auto viaChild = child.Subscribe<Signals::Plain>([&] { ++parentSignal; });
  auto local = child.Subscribe<Local>([&] { ++localSignal; });
  // The subscription made through the child hears this firing on the parent bus and the next one
  // on the child bus, hence the count of 2. Local is declared on the child alone and stays unknown
  // to the parent.
  bus.Fire(Signals::Plain{});
  child.Fire(Signals::Plain{});
  child.Fire(Local{});
  EXPECT_EQ(parentSignal, 2);
  EXPECT_EQ(localSignal, 1);
  EXPECT_FALSE(bus.IsDeclared<Local>());
}

}  // namespace
