// Seeding from a content folder: the fixture loads, seeding again replaces rather than duplicates, and every
// broken folder fails with the file named and nothing applied.

#include "backend/storage/ContentSeed.h"
#include "backend/storage/SqliteStorage.h"
#include "tests/backend/support/StorageFactory.h"
#include "tests/backend/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace backend::test {
namespace {

namespace fs = std::filesystem;

// Runs each test once per storage that StorageFactories lists, with a new empty store and a
// private copy of the fixture folder every time.
class BackendContentSeedTest : public ::testing::TestWithParam<StorageFactory> {
 protected:
  void SetUp() override {
    // The fixture is copied so that Write can change files without touching the originals.
    fs::copy(std::string(ARENA_BACKEND_FIXTURES) + "/title", content);
    std::string error;
    storage = GetParam().Open(store.Path().string(), &error);
    ASSERT_TRUE(storage) << error;
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next seeding reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(content / name) << text; }

  TempDir dir;
  TempDir store;
  // Built from dir, which therefore has to be declared first.
  fs::path content = dir.Path() / "title";
  // Declared last so that it is destroyed first, closing the database before the folder under
  // store is removed.
  std::unique_ptr<IStorage> storage;
};

TEST_P(BackendContentSeedTest, SeedsAndSeedsAgainWithoutDuplicates) {
  std::string error;
  ASSERT_TRUE(SeedFromContent(*storage, content.string(), "2.5.0", &error)) << error;
  Write("motd.txt", "changed");
  ASSERT_TRUE(SeedFromContent(*storage, content.string(), "2.5.0", &error)) << error;
  // The third key is the literal placeholder. It must not be found, because seeding puts the
  // version in its place, so two entries are expected.
  auto data = storage->GetTitleData({"dataholder2.5.0", "motd", "dataholder{version}"});
  ASSERT_TRUE(data.Ok());
  EXPECT_EQ(data.Value().size(), 2u);
  EXPECT_EQ(data.Value()["motd"], "changed");
  auto catalog = storage->GetCatalog("1");
  ASSERT_TRUE(catalog.Ok());
  // Three items after two seedings, not six: the second run replaced the catalogue.
  ASSERT_EQ(catalog.Value().size(), 3u);
  EXPECT_EQ(catalog.Value()[1].prices[1].currency, "C0");
}

TEST_P(BackendContentSeedTest, BrokenContentNamesTheFileAndAppliesNothing) {
  struct Case {
    const char* file;
    const char* text;  // nullptr removes the file
    const char* expected;
  };
  // Each case breaks one file, by removing it or by giving it bad text, and the last field is a
  // piece of the message that must appear. The catalogue with C5 is well formed and fails because
  // the currency list does not define that currency.
  const Case cases[] = {
      {"title-data.json", nullptr, "title-data.json"},
      {"title-data.json", "{\"k\": ", "title-data.json"},
      {"title-data.json", "[\"motd.txt\"]", "title-data.json"},
      {"title-data.json", "{\"k\": \"absent.txt\"}", "absent.txt"},
      {"title-data.json", "{\"k\": \"../../etc/passwd\"}", "inside the folder"},
      {"title-data.json", "{\"k\": \"bad.txt\"}", "bad.txt"},
      {"currencies.json", nullptr, "currencies.json"},
      {"currencies.json", "[{\"code\": \"C0\", \"initial\": \"lots\"}]", "currencies.json"},
      {"currencies.json", "[{\"code\": \"c 0\", \"initial\": 1}]", "currencies.json"},
      {"currencies.json", "[{\"code\": \"C0\", \"initial\": 1}, {\"code\": \"C0\", \"initial\": 2}]",
       "repeats"},
      {"title-data.json", "{\"a,b\": \"motd.txt\"}", "no comma"},
      {"catalog.json", nullptr, "catalog.json"},
      {"catalog.json", "{\"version\": 1, \"items\": []}", "catalog.json"},
      {"catalog.json",
       R"({"version": "9", "items": [{"item_id": "a", "display_name": "A", "prices": [{"currency": "C5", "amount": 1}],
          "bundle": [{"currency": "C0", "amount": 1}], "custom_data": null, "consumable": true}]})",
       "catalog.json"},
  };
  for (const Case& c : cases) {
    // A new copy for each case keeps one fault from carrying into the next.
    TempDir scratch;
    fs::path folder = scratch.Path() / "title";
    fs::copy(content, folder);
    // A valid list with an extra currency, written before the case's own file. If seeding stored
    // currencies before it noticed a fault elsewhere, they would show up in the inventory check at
    // the end.
    std::ofstream(folder / "currencies.json")
        << R"([{"code": "C0", "initial": 1}, {"code": "NEW", "initial": 3}])";
    // These bytes are not valid UTF-8. One case refers to the file; in the others it lies unused
    // in the folder.
    std::ofstream(folder / "bad.txt") << "\xff\xfe";
    if (c.text) {
      std::ofstream(folder / c.file) << c.text;
    } else {
      fs::remove(folder / c.file);
    }
    std::string error;
    EXPECT_FALSE(SeedFromContent(*storage, folder.string(), "1.0", &error)) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  // No case left a currency, title entry or catalogue behind.
  auto login = storage->LoginCustom("g", true, std::string(32, 'h'), 0, 100);
  ASSERT_TRUE(login.Ok());
  // An account shows every defined currency, so an empty inventory means that none was stored.
  EXPECT_TRUE(storage->GetInventory(login.Value().player_id).Value().empty());
  EXPECT_TRUE(storage->GetTitleData({"motd", "k"}).Value().empty());
  // "1" is the version in the fixture folder and "9" the one in the broken catalogue; neither may
  // exist.
  EXPECT_FALSE(storage->GetCatalog("1").Ok());
  EXPECT_FALSE(storage->GetCatalog("9").Ok());
}

INSTANTIATE_TEST_SUITE_P(Stores, BackendContentSeedTest, ::testing::ValuesIn(StorageFactories()),
                         [](const ::testing::TestParamInfo<StorageFactory>& info) {
                           // The storage's name becomes part of the test name, so it must be
                           // unique and made of letters, digits or underscores.
                           return info.param.name;
                         });

// The title content the game ships must always seed; this catches a format drift between it and the seeder.
TEST(BackendShippedContentTest, TheGamesTitleContentSeeds) {
  fs::path shipped = fs::path(ARENA_CONTENT_DIR) / "title";
  // A checkout without the content skips the test instead of failing it.
  if (!fs::exists(shipped / "title-data.json")) GTEST_SKIP() << "no title content at " << shipped;
  TempDir dir;
  std::string error;
  // This form takes a database path instead of an open storage, so the file is opened separately
  // below to read the result.
  ASSERT_TRUE(SeedFromContent(dir.File("b.db"), shipped.string(), ARENA_VERSION, &error)) << error;
  auto storage = SqliteStorage::Open({dir.File("b.db"), false, 1}, &error);
  ASSERT_TRUE(storage) << error;
  // Looks up the key under the program's own version, the one that was given to the seeder.
  auto data = storage->GetTitleData({std::string("dataholder") + ARENA_VERSION});
  ASSERT_TRUE(data.Ok());
  EXPECT_EQ(data.Value().size(), 1u);
}

}  // namespace
}  // namespace backend::test
