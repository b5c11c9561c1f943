// The PostgreSQL store on its own: the schema made once and versioned, a newer schema and an unreachable
// server refused (without showing a password), and two stores on one database, as two service nodes would
// be, moving one player's money at the same time without overdrawing, deadlocking or losing a change.

#include "backend/storage/ContentSeed.h"
#include "backend/storage/DatabaseUrl.h"
#include "backend/storage/PgStorage.h"
#include "tests/backend/support/PostgresTestCluster.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <latch>
#include <thread>

namespace backend::test {
namespace {

// Every test works in a schema named after itself on the server that the whole process shares, so
// the tables and the version row one test changes are not seen by the others.
class BackendPgStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    cluster = PostgresTestCluster::Shared(&error);
    ASSERT_TRUE(cluster) << error;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    url = cluster->SchemaUrl(std::string("node_") + info->name(), &error);
    ASSERT_FALSE(url.empty()) << error;
  }

  // A failed open is reported here with its reason and still returns null, so a test checks the
  // pointer before using it.
  std::unique_ptr<PgStorage> Open(int connections = 4) {
    std::string error;
    auto store = PgStorage::Open(PgStorageOptions{url, connections, false}, &error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  // Runs one statement over a plain connection of its own, behind the stores' backs. It passes
  // only on PGRES_COMMAND_OK, so a SELECT, which returns rows, would be reported as a failure.
  void Sql(const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
  }

  // Borrowed: Shared() owns the cluster and keeps it for later tests, so nothing here frees it.
  PostgresTestCluster* cluster = nullptr;
  std::string url;
};

TEST_F(BackendPgStorageTest, CreatesOnceReopensAndRefusesANewerSchema) {
  auto first = Open();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->WasCreated());
  ASSERT_TRUE(first->LoginCustom("g", true, std::string(32, 'x'), 0, 100).Ok());
  EXPECT_TRUE(first->CheckReady().Ok());
  auto second = Open();  // a second node on the same database while the first still runs
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->WasCreated());
  // The session was written through the first store and ends at 100; finding it at 50 through the
  // second shows that both work on the same tables.
  EXPECT_TRUE(second->GetSession(std::string(32, 'x'), 50).Ok());
  // Both stores are closed before the version is altered, so the new number is met only by the
  // Open below.
  first.reset();
  second.reset();

  // Any version above the one this program knows would do; 99 leaves room for many schema changes.
  Sql("UPDATE schema_version SET version = 99");
  std::string error;
  EXPECT_FALSE(PgStorage::Open(PgStorageOptions{url, 1, false}, &error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_F(BackendPgStorageTest, AnUnreachableServerIsNamedWithoutItsPassword) {
  std::string error;
  const std::string secret = "s3cret-pass";
  // Port 1 on loopback: nothing listens there.
  EXPECT_FALSE(
      PgStorage::Open(PgStorageOptions{"postgresql://arena:" + secret + "@127.0.0.1:1/x", 1, false}, &error));
  // The message has to keep the host, port and database, so that an operator can tell which server
  // failed, while the password appears nowhere in it.
  EXPECT_NE(error.find("127.0.0.1:1/x"), std::string::npos) << error;
  EXPECT_EQ(error.find(secret), std::string::npos) << error;

  struct Case {
    const char* url;
    const char* redacted;
  };
  // The password ends at the last @ before the host, so in u:p@w@h it is p@w and no part of it may
  // remain. One given as a query parameter is masked up to the next &, leaving x=1 readable. A URL
  // with no password comes back unchanged.
  const Case cases[] = {
      {"postgresql://u:pw@h:5/d", "postgresql://u:***@h:5/d"},
      {"postgresql://u:p@w@h/d?sslmode=require", "postgresql://u:***@h/d?sslmode=require"},
      {"postgres://u@h/d?password=pw&x=1", "postgres://u@h/d?password=***&x=1"},
      {"postgresql://h/d", "postgresql://h/d"},
  };
  for (const Case& c : cases) EXPECT_EQ(DatabaseUrl::Redacted(c.url), c.redacted) << c.url;
  EXPECT_TRUE(DatabaseUrl::IsPostgres("postgresql://h/d"));
  // The scheme decides, not the first letters: this is a file name that merely starts like a
  // PostgreSQL URL.
  EXPECT_FALSE(DatabaseUrl::IsPostgres("postgresql.db"));
}

TEST_F(BackendPgStorageTest, TwoNodesMovingOneBalanceNeverOverdrawNorLoseAChange) {
  // Eight connections per node match the eight of the sixteen threads that use each node below.
  auto nodeA = Open(8);
  auto nodeB = Open(8);
  ASSERT_TRUE(nodeA && nodeB);
  std::string error;
  ASSERT_TRUE(SeedFromContent(*nodeA, std::string(ARENA_BACKEND_FIXTURES) + "/title", "0.1.0", &error))
      << error;
  // Both nodes make the same new account at once: one account results.
  std::string ids[2];
  {
    // Each thread writes its own slot of ids and the slots are read after both joins, so no lock
    // is needed. The tickets differ because each login makes a session of its own.
    std::thread a(
        [&] { ids[0] = nodeA->LoginCustom("racer", true, std::string(32, 'a'), 0, 100).Value().player_id; });
    std::thread b(
        [&] { ids[1] = nodeB->LoginCustom("racer", true, std::string(32, 'b'), 0, 100).Value().player_id; });
    a.join();
    b.join();
  }
  ASSERT_EQ(ids[0], ids[1]);
  const std::string player = ids[0];  // C0 100, C1 5

  // Subtracts of C0 race with purchases that move money both ways (C0 -> C1 and C1 -> C0).
  constexpr int kThreads = 16;
  constexpr int kRounds = 40;
  std::atomic<int> subtracts{0}, goldPacks{0}, coinPacks{0}, failures{0};
  // Holds every thread until all sixteen are running, so that the changes really overlap instead
  // of the first threads finishing early.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, since the loop changes t while earlier threads are
    // still starting.
    threads.emplace_back([&, t] {
      IStorage& node = t % 2 ? *nodeB : *nodeA;
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        // Adding t to the round shifts the threads against each other: in one round thread 0
        // subtracts, thread 1 buys gold and thread 2 buys coins, and each moves on to the next
        // kind in the following round.
        switch ((t + i) % 3) {
          case 0: {
            auto r = node.ChangeCurrency(player, "C0", 7, true);
            // Running out of money is an expected answer and changes nothing. Any other refusal,
            // such as a deadlock reported by the server, counts as a failure.
            if (r.Ok())
              ++subtracts;
            else if (r.Error().failure != StorageFailure::InsufficientFunds)
              ++failures;
            break;
          }
          case 1: {
            auto r = node.Purchase(player, PurchaseRequest{"1", "gold_pack_0", "C0", 100});
            if (r.Ok())
              ++goldPacks;
            else if (r.Error().failure != StorageFailure::InsufficientFunds)
              ++failures;
            break;
          }
          default: {
            auto r = node.Purchase(player, PurchaseRequest{"1", "coins_pack", "C1", 2});
            if (r.Ok())
              ++coinPacks;
            else if (r.Error().failure != StorageFailure::InsufficientFunds)
              ++failures;
          }
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_GT(goldPacks.load() + coinPacks.load(), 0);
  auto inventory = nodeB->GetInventory(player);
  ASSERT_TRUE(inventory.Ok());
  // The balance must equal the start plus exactly the changes reported as done. With 10 subtracts,
  // 1 gold pack and 2 coin packs, C0 is 100 - 70 - 100 + 1000 = 930 and C1 is 5 + 10 - 4 = 11. A
  // lost update or a half-applied purchase breaks one of the sums.
  EXPECT_EQ(inventory.Value().at("C0"), 100 - 7 * subtracts - 100 * goldPacks + 500 * coinPacks);
  EXPECT_EQ(inventory.Value().at("C1"), 5 + 10 * goldPacks - 2 * coinPacks);
}

}  // namespace
}  // namespace backend::test
