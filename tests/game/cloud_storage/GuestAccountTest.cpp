/*
 * Checks the guest identity: the form of new ids, and how an id is tied to the preference store it
 * was saved in. A manager gets its store through Construct before it is asked for an id. One test
 * reopens the same folder and must find the same id, another uses two empty folders and must get
 * two ids.
 */
#include "game/cloud/GuestAccountManager.h"
#include "tests/game/cloud_storage/CloudStorageFixture.h"

#include "engine/prefs/ProtectedPrefs.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace game::testing {
namespace {

// The fixed 4 is the UUID version digit, and 8, 9, a or b is what the variant bits allow at the
// start of the fourth group.
const std::regex kUuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

TEST(GuestAccountManagerTest, NewUuidsAreVersionFourInLowerCaseAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = GuestAccountManager::NewUuid();
    ASSERT_TRUE(std::regex_match(id, kUuidV4)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(GuestAccountManagerTest, FirstUseStoresTheIdentityAtOnceAndLaterRunsKeepIt) {
  TempFolder folder;
  engine::ProtectedPrefs prefs(folder.Path());
  EXPECT_FALSE(prefs.HasKey(GuestAccountManager::KEY));
  GuestAccountManager manager;
  manager.Construct(prefs);
  std::string first = manager.GuestAccountId();
  EXPECT_TRUE(std::regex_match(first, kUuidV4)) << first;
  EXPECT_EQ(manager.GuestAccountId(), first);

  // Already on disk while the first store is still open: a crash now would not lose the identity.
  engine::ProtectedPrefs reopened(folder.Path());
  EXPECT_EQ(reopened.GetString(GuestAccountManager::KEY, ""), first);
  GuestAccountManager nextRun;
  nextRun.Construct(reopened);
  EXPECT_EQ(nextRun.GuestAccountId(), first);
}

TEST(GuestAccountManagerTest, RemovedLocalDataMakesANewIdentity) {
  TempFolder first;
  TempFolder second;
  // A second empty folder plays the part of a profile whose data was deleted.
  engine::ProtectedPrefs a(first.Path());
  engine::ProtectedPrefs b(second.Path());
  GuestAccountManager one;
  GuestAccountManager two;
  one.Construct(a);
  two.Construct(b);
  EXPECT_NE(one.GuestAccountId(), two.GuestAccountId());
}

}  // namespace
}  // namespace game::testing
