// Currency a player grants itself is held to the title's limits: one grant above the largest, or grants
// passing the hourly total, are refused with 429 and change no balance; refusals are counted per player; a
// new hour starts a new total; and a long session of honest rewards under the shipped limits is never
// refused.

#include "backend/server/GrantLimits.h"
#include "tests/backend/support/TestService.h"

#include <gtest/gtest.h>

#include <fstream>

namespace backend::test {
namespace {

using nlohmann::json;

// The fixture allows C1 grants of at most 100 each and 1000 an hour; C0 is bounded only by the balance limit.
class BackendGrantLimitTest : public ::testing::Test {
 protected:
  TestService service;
  std::string playerId;
  std::string ticket = service.Login("granter", &playerId);

  HttpReply Add(const std::string& currency, int64_t amount, const std::string& t = "") {
    return service.Call("POST", "/v1/currency/add", json{{"currency", currency}, {"amount", amount}},
                        t.empty() ? ticket : t);
  }
  int64_t Balance(const std::string& currency) {
    return service.Call("GET", "/v1/inventory", json(), ticket).body["virtual_currency"][currency];
  }
  int64_t Refusals(const std::string& player) {
    HttpReply reply = service.Call("GET", "/v1/admin/grant-refusals?player_id=" + player, "",
                                   {{"Authorization", "Admin test-admin-key"}});
    EXPECT_EQ(reply.status, 200) << reply.raw;
    return reply.body.value("refusals", -1);
  }
};

TEST_F(BackendGrantLimitTest, GrantsBeyondTheLimitsAreRefusedCountedAndChangeNothing) {
  // Start at the top of an hour so the test's grants all fall in one window.
  service.AdvanceClock(3600 - std::time(nullptr) % 3600);
  HttpReply tooLarge = Add("C1", 101);
  EXPECT_EQ(tooLarge.status, 429);
  EXPECT_EQ(tooLarge.Code(), "grant_too_large");
  EXPECT_EQ(Balance("C1"), 5);

  for (int i = 0; i < 10; ++i) ASSERT_EQ(Add("C1", 100).status, 200) << i;
  EXPECT_EQ(Balance("C1"), 1005);
  HttpReply overHour = Add("C1", 1);
  EXPECT_EQ(overHour.status, 429) << overHour.raw;
  EXPECT_EQ(overHour.Code(), "grant_limit_reached");
  EXPECT_NE(overHour.body["error"]["message"].get<std::string>().find("1000"), std::string::npos);
  EXPECT_EQ(Balance("C1"), 1005) << "a refused grant leaves the balance as it was";
  EXPECT_EQ(Add("C1", 0).status, 200) << "adding nothing is never refused";
  EXPECT_EQ(Refusals(playerId), 2);

  // Another player has a total of its own; subtracts and purchases are not grants.
  std::string otherId;
  std::string other = service.Login("other", &otherId);
  EXPECT_EQ(Add("C1", 100, other).status, 200);
  EXPECT_EQ(Refusals(otherId), 0);
  EXPECT_EQ(
      service.Call("POST", "/v1/currency/subtract", json{{"currency", "C1"}, {"amount", 5}}, ticket).status,
      200);

  // The next hour grants again.
  service.AdvanceClock(3600);
  EXPECT_EQ(Add("C1", 100).status, 200);
  EXPECT_EQ(Balance("C1"), 1100);
}

TEST(BackendGrantLimitsTest, LimitsAreReadStrictlyAndTheWildcardCoversTheRest) {
  std::string error;
  auto limits = GrantLimits::Parse(
      R"({"C0": {"largest": 5, "per_hour": 50}, "*": {"largest": 1, "per_hour": 2}})", &error);
  ASSERT_TRUE(limits) << error;
  EXPECT_EQ(limits->For("C0")->perHour, 50);
  EXPECT_EQ(limits->For("C9")->largest, 1);
  EXPECT_FALSE(GrantLimits::Parse(R"({"C0": {"largest": 5, "per_hour": 50}})", &error)->For("C1"));
  for (const char* bad : {"[]", "not json", R"({"C0": {"largest": 5}})",
                          R"({"C0": {"largest": -1, "per_hour": 1}})", R"({"C0": 7})"}) {
    error.clear();
    EXPECT_FALSE(GrantLimits::Parse(bad, &error)) << bad;
    EXPECT_NE(error.find("grant_limits"), std::string::npos) << bad << ": " << error;
  }
}

// The shipped limits against the shipped rewards: three hours of a very busy player (a kill of a bot every
// 5 s, of a player every 30 s, a level-up every 5 minutes and a rewarded advert every 2 minutes) are all
// paid.
TEST(BackendGrantLimitHonestPlayTest, ALongSessionOfRewardsIsNeverRefused) {
  TestService service(true, kAdminKey, std::string(ARENA_CONTENT_DIR) + "/title");
  std::string ticket = service.Login("honest");
  std::ifstream file(std::string(ARENA_CONTENT_DIR) + "/title/dataholder.json");
  json holder = json::parse(file);
  json game, ads;
  for (const json& config : holder["_list"]) {
    if (config.contains("KillNpcBenefit")) game = config;
    if (config.contains("RewardValue")) ads = config;
  }
  ASSERT_TRUE(game.is_object() && ads.is_object());
  int64_t coins = 0, gold = 0;
  for (int second = 0; second < 3 * 3600; ++second) {
    std::vector<std::pair<std::string, int64_t>> rewards;
    if (second % 5 == 0) rewards.emplace_back("C0", game["KillNpcBenefit"].get<int64_t>());
    if (second % 30 == 0) rewards.emplace_back("C0", game["KillPlayerBenefit"].get<int64_t>());
    if (second % 300 == 0) rewards.emplace_back("C0", game["LevelUpBenefit"].get<int64_t>());
    if (second % 120 == 0) rewards.emplace_back("C1", ads["RewardValue"].get<int64_t>());
    for (const auto& [currency, amount] : rewards) {
      HttpReply reply =
          service.Call("POST", "/v1/currency/add", json{{"currency", currency}, {"amount", amount}}, ticket);
      ASSERT_EQ(reply.status, 200) << "second " << second << ": " << reply.raw;
      (currency == "C0" ? coins : gold) += amount;
    }
    service.AdvanceClock(1);
  }
  json balances = service.Call("GET", "/v1/inventory", json(), ticket).body["virtual_currency"];
  EXPECT_EQ(balances["C0"], 500 + coins);
  EXPECT_EQ(balances["C1"], 50 + gold);
}

}  // namespace
}  // namespace backend::test
