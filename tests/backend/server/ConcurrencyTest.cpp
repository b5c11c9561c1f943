// Many requests racing on one balance: no overdraft, and the final balance is exactly what the successes
// imply.

#include "tests/backend/support/TestService.h"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>

namespace backend::test {
namespace {

using nlohmann::json;

constexpr int kRacers = 50;

// Runs `call` on kRacers threads released together; returns the replies.
std::vector<HttpReply> Race(const std::function<HttpReply()>& call) {
  std::vector<HttpReply> replies(kRacers);
  // Every thread counts down and then blocks until all 50 have arrived, so the time taken to start
  // threads does not spread the calls out.
  std::latch start(kRacers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRacers; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      // Each thread writes only its own slot of a vector sized beforehand, so no lock is needed;
      // the joins make the slots readable afterwards.
      replies[i] = call();
    });
  }
  for (auto& t : threads) t.join();
  return replies;
}

TEST(BackendConcurrencyTest, ParallelSubtractsNeverOverdraw) {
  TestService service;
  std::string ticket = service.Login("racer");  // C0 starts at 100
  auto replies = Race([&] {
    return service.Call("POST", "/v1/currency/subtract", json{{"currency", "C0"}, {"amount", 3}}, ticket);
  });
  int ok = 0;
  std::set<int64_t> balances;
  for (const auto& reply : replies) {
    if (reply.status == 200) {
      ++ok;
      balances.insert(reply.body["balance"].get<int64_t>());
    } else {
      EXPECT_EQ(reply.Code(), "insufficient_funds") << reply.raw;
    }
  }
  // 33 subtractions of 3 take 99 of the 100 coins and leave 1, so the other 17 requests must be
  // refused.
  EXPECT_EQ(ok, 33);
  EXPECT_EQ(balances.size(), 33u);  // every success saw its own balance
  // The set is ordered, so its first element is the lowest balance any success reported, the one
  // left by the last subtraction.
  EXPECT_EQ(*balances.begin(), 1);
  EXPECT_EQ(service.Call("GET", "/v1/inventory", json(), ticket).body["virtual_currency"]["C0"], 1);
}

TEST(BackendConcurrencyTest, ParallelPurchasesTakeThePriceAndGrantTheBundleTogether) {
  TestService service;
  std::string ticket = service.Login("shopper");  // C0 100, C1 5
  // 5 + 46 makes 51 C1, an odd amount: at a price of 2 it pays for 25 purchases and leaves 1.
  ASSERT_EQ(service.Call("POST", "/v1/currency/add", json{{"currency", "C1"}, {"amount", 46}}, ticket).status,
            200);
  json buy = {{"catalog_version", "1"}, {"item_id", "coins_pack"}, {"currency", "C1"}, {"price", 2}};
  auto replies = Race([&] { return service.Call("POST", "/v1/purchase", buy, ticket); });
  int ok = 0;
  for (const auto& reply : replies) {
    if (reply.status == 200) {
      ++ok;
    } else {
      EXPECT_EQ(reply.Code(), "insufficient_funds") << reply.raw;
    }
  }
  EXPECT_EQ(ok, 25);
  // Each success must grant 500 C0 exactly once, giving 100 + 12500 = 12600; a lost or doubled
  // grant would show here.
  EXPECT_EQ(service.Call("GET", "/v1/inventory", json(), ticket).body["virtual_currency"],
            json({{"C0", 100 + 25 * 500}, {"C1", 1}}));
}

}  // namespace
}  // namespace backend::test
