// Replies the real service never sends (it always includes the data map and sorts its leaderboards), played
// by a stand-in HTTP server so that the client's own handling of them is seen.
#include "game/base/CloudSignal.h"
#include "game/cloud/CloudKeys.h"
#include "game/cloud/DataHolder.h"
#include "tests/game/cloud_storage/CloudStorageFixture.h"
#include "tests/game/cloud_storage/Outcome.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace game::testing {
namespace {

using nlohmann::json;

// Builds one leaderboard row. The id follows from the position, so position 2 gives "ID2", the
// text expected on the board when that row has no name.
json Entry(int position, const std::string& name, int value) {
  return {{"position", position},
          {"player_id", "ID" + std::to_string(position)},
          {"display_name", name},
          {"value", value}};
}

// Runs the fixture's client against an HTTP server with fixed JSON replies. SetUp replaces the
// fixture's own and does not call it, so the port, the container, the shop version and the login
// are all prepared here.
class FakeServiceTest : public CloudStorageFixture {
 public:
  void SetUp() override {
    // The expiry is worked out on each request, one hour ahead of the present, so the client sees
    // a ticket that is still valid.
    Route("POST", "/v1/login/custom", [] {
      auto now = std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::system_clock::now().time_since_epoch());
      return json{{"session_ticket", "fake-ticket"},
                  {"player_id", "FAKE0001"},
                  {"newly_created", true},
                  {"expires_at", now.count() + 3600}};
    });
    Route("GET", "/v1/profile", [] { return json{{"player_id", "FAKE0001"}, {"display_name", ""}}; });
    // A valid JSON object without the data map, which is a different case from a map that lacks
    // the requested key.
    Route("GET", "/v1/title-data", [] { return json::object(); });
    // Eight rows out of order. Sorted by position they read Ann, Twin, a nameless one, Dee, Twin
    // again, Fay, Gus, Hal, which gives the client an order to restore, a name to fill in, a
    // duplicate and more rows than it shows.
    Route("GET", "/v1/leaderboard", [] {
      return json{{"entries", json::array({Entry(3, "Dee", 40), Entry(0, "Ann", 90), Entry(2, "", 50),
                                           Entry(1, "Twin", 60), Entry(7, "Hal", 5), Entry(6, "Gus", 10),
                                           Entry(5, "Fay", 20), Entry(4, "Twin", 30)})}};
    });
    // The first item has no price and the second no reward. The third has both and sits at index
    // 2.
    Route("GET", "/v1/catalog", [] {
      json priced = {{"currency", "C0"}, {"amount", 100}};
      json reward = {{"currency", "C1"}, {"amount", 1}};
      auto item = [](const char* id, json prices, json bundle) {
        return json{{"item_id", id},    {"display_name", id},     {"prices", prices},
                    {"bundle", bundle}, {"custom_data", nullptr}, {"consumable", false}};
      };
      return json{{"items", json::array({item("free", json::array(), json::array({reward})),
                                         item("empty", json::array({priced}), json::array()),
                                         item("third", json::array({priced}), json::array({reward}))})}};
    });
    // Every route is in place before the server thread starts reading them.
    port = static_cast<uint16_t>(_http.bind_to_any_port("127.0.0.1"));
    ASSERT_GT(port, 0);
    // The socket is bound before the thread starts, so the port number is already known when the
    // container is built on it.
    _thread = std::thread([this] { _http.listen_after_bind(); });
    // The fixture's container and session, pointed at this server.
    BuildContainer();
    BindShopVersion("v");
    Login();
  }

  // The client side goes first, then the server is stopped, which makes the listening call return
  // so that the thread can be joined. The joinable check covers a SetUp that ended before the
  // thread was started.
  void TearDown() override {
    container.reset();
    session.reset();
    _http.stop();
    if (_thread.joinable()) _thread.join();
  }

  // The reply function is stored and called again for every request to the path. Any method other
  // than POST is registered as GET.
  void Route(const std::string& method, const std::string& path, std::function<json()> reply) {
    auto handler = [reply](const httplib::Request&, httplib::Response& response) {
      response.set_content(reply().dump(), "application/json");
    };
    if (method == "POST") {
      _http.Post(path, handler);
    } else {
      _http.Get(path, handler);
    }
  }

 private:
  httplib::Server _http;
  std::thread _thread;
};

// The login in SetUp has already succeeded, so the single error and the single signal come from
// this reply alone.
TEST_F(FakeServiceTest, TitleDataWithoutItsMapFailsLoud) {
  Outcome outcome;
  title->GetTitleData(
      {CloudKeys::DataholderKey()}, [&](const auto&) { ++outcome.success; }, outcome.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return outcome.Runs() > 0; }));
  EXPECT_EQ(outcome.error, 1);
  EXPECT_EQ(outcome.success, 0);
  EXPECT_EQ(loudSignals, 1);
}

TEST_F(FakeServiceTest, LeaderboardIsSortedByPositionCappedAtSixAndNamesStayUnique) {
  ITitleStatisticsStorage::Leaderboard board;
  Outcome outcome;
  statistics->GetLeaderboard(
      "kills",
      [&](const auto& rows) {
        ++outcome.success;
        board = rows;
      },
      outcome.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return outcome.Runs() > 0; }));
  // The second Twin, with 30, is dropped and does not use up a place: Ann, Twin, ID2, Dee, Fay and
  // Gus fill the six, and Hal is cut. Removing duplicates after the cap would leave five rows.
  ITitleStatisticsStorage::Leaderboard expected{{"Ann", 90}, {"Twin", 60}, {"ID2", 50},
                                                {"Dee", 40}, {"Fay", 20},  {"Gus", 10}};
  EXPECT_EQ(board, expected);
}

TEST_F(FakeServiceTest, CatalogueItemsWithoutPriceOrRewardAreLeftOutButKeepTheirPlace) {
  std::vector<ShopItem> items;
  Outcome outcome;
  title->GetShopItems(
      [&](const std::vector<ShopItem>& list) {
        ++outcome.success;
        items = list;
      },
      outcome.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return outcome.Runs() > 0; }));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Sku, "third");
  // The default bonus is ten times the index, so index 2 gives 20. Counted among the items that
  // remain, it would be index 0 and give 0.
  EXPECT_EQ(items[0].bonus, 20);  // its place in the catalogue, not in the shop
}

}  // namespace
}  // namespace game::testing
