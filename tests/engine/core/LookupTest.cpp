/*
 * Checks how components are found by class or by interface, on one small tree that the fixture
 * builds anew for each test. Amounts turns the found pointers into numbers, so a single comparison
 * covers both the members of a result and their order. The second test then destroys parts of the
 * tree and repeats the searches without running a frame.
 */
#include "engine/core/Handle.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Not derived from Component, so a search by this type has to look at what each component also
// implements.
struct IDamage {
  virtual ~IDamage() = default;
  virtual int Amount() const = 0;
};

class Damage : public Component, public IDamage {
 public:
  explicit Damage(int amount = 1) : _amount(amount) {}
  int Amount() const override { return _amount; }

 private:
  int _amount;
};

class Other : public Component {};

// Root(Other) -> Mid(Damage 1) -> { Off (inactive, Damage 2), Leaf(Damage 3) }
class LookupTest : public ::testing::Test {
 protected:
  World world;
  // The references are initialised in declaration order: the world has to come first, and each
  // parent before its children.
  GameObject& root = world.CreateObject("Root");
  GameObject& mid = world.CreateObject("Mid", nullptr, &root.GetTransform());
  GameObject& off = world.CreateObject("Off", nullptr, &mid.GetTransform());
  GameObject& leaf = world.CreateObject("Leaf", nullptr, &mid.GetTransform());
  void SetUp() override {
    root.AddComponent<Other>();
    mid.AddComponent<Damage>(1);
    off.AddComponent<Damage>(2);
    off.SetActive(false);
    leaf.AddComponent<Damage>(3);
  }
  static std::vector<int> Amounts(const std::vector<IDamage*>& found) {
    std::vector<int> result;
    for (IDamage* d : found) result.push_back(d->Amount());
    return result;
  }
};

TEST_F(LookupTest, ByInterfaceOnSelfParentsAndChildren) {
  EXPECT_EQ(root.GetComponent<IDamage>(), nullptr);
  EXPECT_EQ(mid.GetComponent<IDamage>()->Amount(), 1);
  EXPECT_EQ(leaf.GetComponentInParent<IDamage>()->Amount(), 3);  // self first
  EXPECT_NE(leaf.GetComponentInParent<Other>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<IDamage>()->Amount(), 1);  // depth-first, nearest first
  EXPECT_EQ(Amounts(root.GetComponentsInChildren<IDamage>()), (std::vector<int>{1, 3}));
  EXPECT_EQ(Amounts(root.GetComponentsInChildren<IDamage>(true)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(off.GetComponentInChildren<IDamage>(), nullptr);
  EXPECT_EQ(off.GetComponentInChildren<IDamage>(true)->Amount(), 2);
  // Off's Damage is left out here too, which leaves those of Mid and Leaf.
  EXPECT_EQ(world.ActiveScene()->FindObjectsOfType<Damage>().size(), 2u);
  EXPECT_EQ(world.FindObjectOfType<Other>(), root.GetComponent<Other>());
}

TEST_F(LookupTest, HandlesToInterfacesAndDestroyedComponentsAreSkipped) {
  auto handle = Handle<IDamage>::Of(mid.GetComponent<Damage>());
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->Amount(), 1);
  // Other does not implement the interface, so the handle comes out empty.
  EXPECT_FALSE(Handle<IDamage>::Of(root.GetComponent<Other>()));
  world.Destroy(*mid.GetComponent<Damage>());
  EXPECT_FALSE(handle);
  // Mid's own component no longer counts, so the search goes on past the inactive Off (2) to Leaf
  // (3).
  EXPECT_EQ(root.GetComponentInChildren<IDamage>()->Amount(), 3);
  world.Destroy(leaf);
  EXPECT_EQ(root.GetComponentInChildren<IDamage>(), nullptr);
  EXPECT_EQ(root.GetTransform().Find("Mid/Leaf"), nullptr);
}

}  // namespace
}  // namespace engine
