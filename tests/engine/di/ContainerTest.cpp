/*
 * Exercises the dependency container: binding, resolving, replacing, parent lookup, and ordered
 * start and stop. The small structs receive their dependencies through Construct, whose parameter
 * types tell the container what to supply. Most of them store plain pointers, so the tests can
 * compare identity and see which instance was injected.
 */
#include "engine/di/Container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::di::Container;

struct IGreeter {
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
};
struct Greeter : IGreeter {
  std::string Greet() const override { return "hello"; }
};
struct Record {
  int version = 0;
};
struct Consumer {
  IGreeter* greeter = nullptr;
  Record* record = nullptr;
  void Construct(IGreeter& g, Record& r) {
    greeter = &g;
    record = &r;
  }
};
struct OptionalUser {
  // Starts as a non-null marker that must not be dereferenced. Finding nullptr later proves that
  // Construct ran and was given null, rather than never being called.
  Record* record = reinterpret_cast<Record*>(1);
  void Construct(Record* r) { record = r; }
};

struct Journal {
  std::vector<std::string> lines;
};
struct Startable : engine::di::IInitializable, engine::di::IDisposable {
  Journal* journal = nullptr;
  std::string name;
  void Construct(Journal& j) { journal = &j; }
  void Initialize() override { journal->lines.push_back(name + " start"); }
  void Dispose() override { journal->lines.push_back(name + " stop"); }
};
struct First : Startable {
  First() { name = "first"; }
};
struct Second : Startable {
  Second() { name = "second"; }
  // Hides the inherited Construct. The First parameter is not stored; it is there to make First a
  // dependency and so fix the creation order.
  void Construct(Journal& j, First&) { journal = &j; }
};

TEST(Container, SingleIsSharedAcrossSelfAndInterfaces) {
  Container c;
  c.BindSingle<Greeter, IGreeter>();
  // Casting the interface back down to Greeter makes the two addresses comparable; equal addresses
  // mean one shared object.
  EXPECT_EQ(&c.Resolve<Greeter>(), static_cast<Greeter*>(&c.Resolve<IGreeter>()));
  EXPECT_EQ(c.Resolve<IGreeter>().Greet(), "hello");
}

TEST(Container, InterfaceOnlyBindingHidesConcreteType) {
  Container c;
  c.BindInterface<IGreeter, Greeter>();
  EXPECT_TRUE(c.HasBinding<IGreeter>());
  EXPECT_FALSE(c.HasBinding<Greeter>());
}

TEST(Container, RebindServesNewInstanceAndEarlierUsersKeepTheirs) {
  Container c;
  c.BindSingle<Greeter, IGreeter>();
  c.BindInstance(std::make_shared<Record>(Record{1}));
  auto before = c.Create<Consumer>();
  // The test keeps no shared_ptr to the first Record and Consumer holds a raw pointer, so
  // unbinding must not end that Record's life while the earlier consumer is in use.
  ASSERT_TRUE(c.Unbind<Record>());
  EXPECT_FALSE(c.HasBinding<Record>());
  c.BindInstance(std::make_shared<Record>(Record{2}));
  auto after = c.Create<Consumer>();
  EXPECT_EQ(before->record->version, 1);  // still alive, not dangling
  EXPECT_EQ(after->record->version, 2);
  // Replaces version 2 directly, without an Unbind first.
  c.Rebind(std::make_shared<Record>(Record{3}));
  EXPECT_EQ(c.Create<Consumer>()->record->version, 3);
}

TEST(Container, MissingBindingNamesBothTypes) {
  Container c;
  // Only one of the two dependencies is bound, so the error has to name the missing IGreeter and
  // the Consumer that asked for it.
  c.BindInstance(std::make_shared<Record>());
  try {
    c.Create<Consumer>();
    FAIL() << "expected a resolve error";
  } catch (const engine::di::ResolveError& e) {
    std::string text = e.what();
    EXPECT_NE(text.find("IGreeter"), std::string::npos) << text;
    EXPECT_NE(text.find("Consumer"), std::string::npos) << text;
  }
}

TEST(Container, PointerParameterIsOptional) {
  Container c;
  EXPECT_EQ(c.Create<OptionalUser>()->record, nullptr);
  c.BindInstance(std::make_shared<Record>());
  EXPECT_NE(c.Create<OptionalUser>()->record, nullptr);
}

TEST(Container, ChildResolvesFromParentAndShadowsIt) {
  Container parent;
  parent.BindSingle<Greeter, IGreeter>();
  parent.BindInstance(std::make_shared<Record>(Record{1}));
  Container child(&parent);
  EXPECT_EQ(child.Create<Consumer>()->record->version, 1);
  child.BindInstance(std::make_shared<Record>(Record{7}));
  EXPECT_EQ(child.Create<Consumer>()->record->version, 7);
  // The child's version 7 shadows the binding for the child alone; the parent still serves version
  // 1.
  EXPECT_EQ(parent.Create<Consumer>()->record->version, 1);
  EXPECT_EQ(&child.Resolve<Container>(), &child);
}

TEST(Container, StartAndStopOperationsRunInOrder) {
  // Declared outside the inner scope because the stop lines are written when the container is
  // destroyed, and the journal must still exist then. Stopping runs in reverse of starting, so
  // Second can still use First while it stops.
  Journal journal;
  {
    Container c;
    c.BindExisting(journal);
    c.BindSingle<Second>();  // bound first, but needs First: First is created first
    c.BindSingle<First>();
    c.Start();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"first start", "second start"}));
  }
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"first start", "second start", "second stop", "first stop"}));
}

struct Cyclic2;
struct Cyclic1 {
  void Construct(Cyclic2&) {}
};
struct Cyclic2 {
  void Construct(Cyclic1&) {}
};

TEST(Container, CircularDependencyIsReported) {
  Container c;
  c.BindSingle<Cyclic1>();
  c.BindSingle<Cyclic2>();
  // Resolving Cyclic1 needs Cyclic2, which needs Cyclic1 again; this must end in an exception, not
  // endless recursion.
  EXPECT_THROW(c.Resolve<Cyclic1>(), engine::di::ResolveError);
}

}  // namespace
