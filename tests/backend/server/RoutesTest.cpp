// Every route of the service on a real server and database: main paths and the refusals a client can meet.

#include "backend/server/BackendRoutes.h"
#include "tests/backend/support/TestService.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace backend::test {
namespace {

using nlohmann::json;

// Google Test builds a new fixture object for each test, so every test starts with its own service
// and a freshly logged-in guest-a holding 100 C0 and 5 C1. Tests can therefore spend, rename or
// advance the clock without affecting one another. The helpers differ in who they speak for: Get
// takes a ticket, Send acts as guest-a, and Admin uses the admin key.
class BackendRoutesTest : public ::testing::Test {
 protected:
  TestService service;
  std::string playerId;
  // Members initialise in declaration order, and Login needs a running service and a constructed
  // playerId to write into. Moving this line above either of them would use an object before its
  // lifetime starts.
  std::string ticket = service.Login("guest-a", &playerId);

  // Takes the ticket as an argument so that one test can read as several players and compare what
  // each sees.
  HttpReply Get(const std::string& path, const std::string& t) const {
    return service.Call("GET", path, json(), t);
  }
  // Acts as guest-a; a write by another player goes through service.Call with that player's
  // ticket.
  HttpReply Send(const std::string& method, const std::string& path, const json& body) const {
    return service.Call(method, path, body, ticket);
  }
  // An object reply without this key yields null, so a refused request shows up as a failed
  // comparison against the expected balances.
  json Inventory(const std::string& t) const { return Get("/v1/inventory", t).body["virtual_currency"]; }
  // Uses the "Admin" authorization scheme instead of a player's Bearer ticket. The key can be
  // overridden to test a refusal.
  HttpReply Admin(const std::string& path, const json& body, const std::string& key = kAdminKey) const {
    return service.Call("PUT", path, body.dump(), {{"Authorization", "Admin " + key}});
  }
};

TEST_F(BackendRoutesTest, HealthAndUnknownRoutes) {
  EXPECT_EQ(service.Call("GET", "/healthz").body, json({{"ok", true}}));
  // Sent without a ticket: an unknown path answers 404 rather than asking for a session first.
  HttpReply missing = service.Call("GET", "/v1/nothing-here");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.Code(), "not_found");
  // A valid ticket is sent so that a refusal for a missing session cannot hide the 405.
  HttpReply wrong = service.Call("DELETE", "/v1/profile", "", Bearer(ticket));
  EXPECT_EQ(wrong.status, 405);
  EXPECT_EQ(wrong.allow, "GET, HEAD");
}

// Every path of the route table refuses the methods it does not take with 405 and exactly the ones it does
// take in Allow, and never refuses those with 405.
TEST_F(BackendRoutesTest, EveryPathNamesItsMethodsWhenAskedWithAnother) {
  // Groups the table by path, because one path may be registered once per method. A path with GET
  // and PUT entries becomes {GET, HEAD, PUT}.
  std::map<std::string, std::set<std::string>> allowed;
  for (const Endpoint& e : BackendRoutes::Endpoints()) {
    allowed[e.path].insert(e.method);
    // HEAD comes with every GET route, so it has to be added here to match what the server reports
    // in Allow.
    if (e.method == "GET") allowed[e.path].insert("HEAD");
  }
  // Keeps the loops below from passing on nothing should the table come back empty or much
  // shorter.
  ASSERT_GE(allowed.size(), 15u);
  const std::vector<std::string> methods = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};
  for (const auto& [path, takes] : allowed) {
    for (const std::string& method : methods) {
      HttpReply reply = service.Call(method, path, "{}", Bearer(ticket));
      // The empty object is not a valid request for many routes and the ticket is no admin key, so
      // an accepted method may still fail in other ways. Anything except 405 proves that the
      // method was routed.
      if (takes.count(method)) {
        EXPECT_NE(reply.status, 405) << method << " " << path;
        continue;
      }
      EXPECT_EQ(reply.status, 405) << method << " " << path << ": " << reply.raw;
      // A reply to HEAD carries no body, so there is no error code to read; its status and Allow
      // header are still checked.
      if (method != "HEAD") {
        EXPECT_EQ(reply.Code(), "method_not_allowed") << method << " " << path;
      }
      std::set<std::string> listed;
      std::stringstream allow(reply.allow);
      // Splits "GET, HEAD" at the comma, with std::ws dropping the blank that follows it, giving
      // "GET" and "HEAD". Collecting into a set makes the comparison independent of the order in
      // the header.
      for (std::string m; std::getline(allow >> std::ws, m, ',');) listed.insert(m);
      EXPECT_EQ(listed, takes) << method << " " << path << ": Allow: " << reply.allow;
    }
  }
}

TEST_F(BackendRoutesTest, LoginCreatesOnceAndReturnsTheSameAccount) {
  // Eight characters from the digits and capitals without I, L, O and U, which are easily misread.
  // regex_match demands that the whole id fits.
  EXPECT_TRUE(std::regex_match(playerId, std::regex("[0-9A-HJKMNP-TV-Z]{8}"))) << playerId;
  // Asking to create an account that already exists is a plain login: same player id,
  // newly_created false, and a new ticket beside the old one.
  HttpReply again = service.Call("POST", "/v1/login/custom",
                                 json{{"custom_id", "guest-a"}, {"create_account", true}}.dump());
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["player_id"], playerId);
  EXPECT_FALSE(again.body["newly_created"].get<bool>());
  EXPECT_NE(again.body["session_ticket"], ticket);
  EXPECT_EQ(again.body["session_ticket"].get<std::string>().size(), 64u);
  // Both tickets stay valid.
  EXPECT_EQ(Get("/v1/profile", ticket).status, 200);
  EXPECT_EQ(Get("/v1/profile", again.body["session_ticket"]).status, 200);

  // Without create_account an unknown id is refused instead of quietly becoming a new account.
  HttpReply unknown = service.Call("POST", "/v1/login/custom", json{{"custom_id", "nobody"}}.dump());
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.Code(), "account_not_found");
}

TEST_F(BackendRoutesTest, TicketsExpireAndBadTicketsAreRefused) {
  HttpReply login = service.Call("POST", "/v1/login/custom", json{{"custom_id", "guest-a"}}.dump());
  int64_t expiresAt = login.body["expires_at"];
  // The lifetime is 86400 seconds; the tolerance of 120 absorbs the time between the server's
  // clock reading and this one.
  EXPECT_NEAR(static_cast<double>(expiresAt - std::time(nullptr)), 24 * 3600.0, 120.0);

  // No header and an unknown ticket of the right length get the same code, so the reply does not
  // tell them apart.
  EXPECT_EQ(service.Call("GET", "/v1/profile").Code(), "invalid_session");
  EXPECT_EQ(Get("/v1/profile", std::string(64, 'a')).Code(), "invalid_session");
  // The ticket itself is valid here; what is refused is the header without its "Bearer " scheme.
  EXPECT_EQ(service.Call("GET", "/v1/profile", "", {{"Authorization", ticket}}).status, 401);

  // Only a hash of each ticket is stored.
  for (const char* suffix : {"", "-wal"}) {
    // In SQLite's write-ahead mode recent rows may still sit in the -wal file, so searching the
    // main file alone could miss a stored ticket.
    std::ifstream file(service.DbPath() + suffix, std::ios::binary);
    // The extra parentheses around the first argument stop this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(ticket), std::string::npos) << suffix;
  }

  // 86401 seconds is one past the lifetime of 86400. Moving the service's clock avoids any real
  // waiting.
  service.AdvanceClock(24 * 3600 + 1);
  HttpReply expired = Get("/v1/profile", ticket);
  EXPECT_EQ(expired.status, 401);
  // An expired ticket has its own code, distinct from invalid_session, so a client can tell that
  // logging in again will help.
  EXPECT_EQ(expired.Code(), "session_expired");
  EXPECT_EQ(Get("/v1/profile", service.Login("guest-a")).status, 200);
}

TEST_F(BackendRoutesTest, DisplayNamesAreTrimmedCheckedAndUnique) {
  EXPECT_EQ(Get("/v1/profile", ticket).body, json({{"player_id", playerId}, {"display_name", ""}}));
  // Blanks and tabs are trimmed at both ends, while the single space inside the name is kept.
  ASSERT_EQ(Send("PUT", "/v1/profile/display-name", {{"display_name", "  Neo One \t"}}).status, 200);
  EXPECT_EQ(Get("/v1/profile", ticket).body["display_name"], "Neo One");
  // The owner may change the case of their own name; anyone else is refused whatever the case.
  EXPECT_EQ(Send("PUT", "/v1/profile/display-name", {{"display_name", "NEO one"}}).status, 200);
  std::string other = service.Login("guest-b");
  // The stored name is now "NEO one", so this matches it only when case is ignored.
  HttpReply taken = service.Call("PUT", "/v1/profile/display-name", json{{"display_name", "neo ONE"}}, other);
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.Code(), "display_name_taken");

  // In order: two characters, two once trimmed, 26 letters, a control character, an invisible
  // zero-width space, and nothing at all. With the 25 letters accepted below, 26 is the first
  // length that is too long.
  const char* refused[] = {"ab",          "   ab   ",        "abcdefghijklmnopqrstuvwxyz",
                           "bad\x01name", "zero\u200bwidth", ""};
  for (const char* name : refused) {
    HttpReply reply = Send("PUT", "/v1/profile/display-name", {{"display_name", name}});
    EXPECT_EQ(reply.status, 400) << name;
    EXPECT_EQ(reply.Code(), "invalid_display_name") << name;
  }
  // Length counts characters, not bytes: 25 two-byte letters fit.
  std::string wide;
  // Each step appends one é, which takes two bytes in UTF-8. The result is 25 characters but 50
  // bytes, so a limit counted in bytes would refuse it.
  for (int i = 0; i < 25; ++i) wide += "\xc3\xa9";
  EXPECT_EQ(Send("PUT", "/v1/profile/display-name", {{"display_name", wide}}).status, 200);
  EXPECT_EQ(Get("/v1/profile", ticket).body["display_name"], wide);
}

TEST_F(BackendRoutesTest, UserDataIsVerbatimLastWriteWinsAndPrivate) {
  // A key that was not stored is left out of the reply rather than returned as null.
  EXPECT_EQ(Get("/v1/user-data?keys=base_player_gamestate", ticket).body, json({{"data", json::object()}}));
  std::string record = R"({"Nick":{"Value":"\u00e9l\u00e8ve"},"Xp":{"Value":12},"_type":"X, Y"})";
  ASSERT_EQ(
      Send("PUT", "/v1/user-data", {{"data", {{"base_player_gamestate", "old"}, {"other", "1"}}}}).status,
      200);
  // Names one key only: the write replaces that key and leaves "other" at "1", so a write merges
  // by key and does not replace the whole set.
  ASSERT_EQ(Send("PUT", "/v1/user-data", {{"data", {{"base_player_gamestate", record}}}}).status, 200);
  HttpReply read = Get("/v1/user-data?keys=base_player_gamestate,other,absent", ticket);
  EXPECT_EQ(read.body["data"], json({{"base_player_gamestate", record}, {"other", "1"}}));

  std::string stranger = service.Login("guest-b");
  // The same key name under another account finds nothing, since entries belong to the player
  // behind the ticket.
  EXPECT_EQ(Get("/v1/user-data?keys=base_player_gamestate", stranger).body["data"], json::object());
  // The keys parameter is required here; its absence is a 400, not a request for everything.
  EXPECT_EQ(Get("/v1/user-data", ticket).status, 400);
}

TEST_F(BackendRoutesTest, CurrencyAddSubtractAndOverdraft) {
  EXPECT_EQ(Inventory(ticket), json({{"C0", 100}, {"C1", 5}}));
  EXPECT_EQ(Send("POST", "/v1/currency/add", {{"currency", "C0"}, {"amount", 25}}).body,
            json({{"currency", "C0"}, {"balance", 125}}));
  // Taking the whole balance is allowed, 5 - 5 = 0, and so is subtracting zero from an empty
  // balance on the next line.
  EXPECT_EQ(Send("POST", "/v1/currency/subtract", {{"currency", "C1"}, {"amount", 5}}).body["balance"], 0);
  EXPECT_EQ(Send("POST", "/v1/currency/subtract", {{"currency", "C1"}, {"amount", 0}}).body["balance"], 0);
  // One more than the balance of 125, the smallest amount that must be refused.
  HttpReply overdraft = Send("POST", "/v1/currency/subtract", {{"currency", "C0"}, {"amount", 126}});
  EXPECT_EQ(overdraft.status, 409);
  EXPECT_EQ(overdraft.Code(), "insufficient_funds");
  // The amount is the largest signed 32-bit value, so 125 + 2147483647 passes that limit. The
  // grant is refused with 409 instead of wrapping round or being cut to the maximum.
  HttpReply tooRich = Send("POST", "/v1/currency/add", {{"currency", "C0"}, {"amount", 2147483647}});
  EXPECT_EQ(tooRich.status, 409);
  // Neither refusal changed a balance: C0 is still 125 after both.
  EXPECT_EQ(Inventory(ticket), json({{"C0", 125}, {"C1", 0}}));
  EXPECT_EQ(Send("POST", "/v1/currency/add", {{"currency", "C9"}, {"amount", 1}}).Code(), "unknown_currency");
}

TEST_F(BackendRoutesTest, TitleDataComesFromTheSeedWithTheVersionInItsKey) {
  // Entries are found by their full key. The bare "dataholder" matches nothing and is omitted, so
  // two of the three keys come back, each with its text intact down to the final newline.
  HttpReply reply = Get("/v1/title-data?keys=dataholder0.1.0,motd,dataholder", ticket);
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(
      reply.body["data"],
      json({{"dataholder0.1.0", "{\"ConnectionConfig\": {\"ShopVersion\": \"1\", \"_type\": \"Config\"}}\n"},
            {"motd", "Welcome to the arena!\n"}}));
  // An empty key list is a valid request for nothing, unlike the user data route when its
  // parameter is missing.
  EXPECT_EQ(Get("/v1/title-data?keys=", ticket).body, json({{"data", json::object()}}));
  EXPECT_EQ(service.Call("GET", "/v1/title-data?keys=motd").status, 401);
}

TEST_F(BackendRoutesTest, CatalogKeepsItemPriceAndBundleOrder) {
  HttpReply reply = Get("/v1/catalog?version=1", ticket);
  ASSERT_EQ(reply.status, 200);
  // This refers into reply, which has to outlive every use of items.
  const json& items = reply.body["items"];
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]["item_id"], "gold_pack_0");
  // Null and the empty string further down are different values and must not be folded into one
  // another.
  EXPECT_TRUE(items[0]["custom_data"].is_null());
  // JSON arrays compare element by element, so this also fixes the order: C1 before C0, as in the
  // catalogue.
  EXPECT_EQ(items[1]["prices"],
            json::parse(R"([{"currency":"C1","amount":5},{"currency":"C0","amount":300}])"));
  EXPECT_EQ(items[1]["bundle"],
            json::parse(R"([{"currency":"C1","amount":30},{"currency":"C0","amount":10}])"));
  EXPECT_EQ(items[1]["custom_data"], "{\"bonus\": 25}");
  EXPECT_FALSE(items[1]["consumable"].get<bool>());
  EXPECT_EQ(items[2]["custom_data"], "");
  EXPECT_EQ(Get("/v1/catalog?version=2", ticket).Code(), "catalog_not_found");
}

TEST_F(BackendRoutesTest, PurchaseChecksPriceAndFundsAndGrantsTheBundle) {
  HttpReply bought =
      Send("POST", "/v1/purchase",
           {{"catalog_version", "1"}, {"item_id", "gold_pack_0"}, {"currency", "C0"}, {"price", 100}});
  ASSERT_EQ(bought.status, 200) << bought.raw;
  // Paying 100 C0 leaves 100 - 100 = 0, and the bundle's 10 raises C1 from 5 to 15.
  EXPECT_EQ(bought.body,
            json::parse(R"({"granted":[{"currency":"C1","amount":10}],"balances":{"C0":0,"C1":15}})"));

  struct Case {
    json body;
    int status;
    const char* code;
  };
  // These cases rely on the purchase above having emptied C0. The first two are short of funds as
  // well, yet report price_mismatch, so price is judged before funds. The third repeats the
  // successful request exactly and fails for funds alone. An unknown version reports the item as
  // missing, not the catalogue.
  const Case refused[] = {
      {{{"catalog_version", "1"}, {"item_id", "gold_pack_0"}, {"currency", "C0"}, {"price", 99}},
       409,
       "price_mismatch"},
      {{{"catalog_version", "1"}, {"item_id", "gold_pack_0"}, {"currency", "C1"}, {"price", 100}},
       409,
       "price_mismatch"},
      {{{"catalog_version", "1"}, {"item_id", "gold_pack_0"}, {"currency", "C0"}, {"price", 100}},
       409,
       "insufficient_funds"},
      {{{"catalog_version", "1"}, {"item_id", "nope"}, {"currency", "C0"}, {"price", 100}},
       404,
       "item_not_found"},
      {{{"catalog_version", "7"}, {"item_id", "gold_pack_0"}, {"currency", "C0"}, {"price", 100}},
       404,
       "item_not_found"},
  };
  for (const Case& c : refused) {
    HttpReply reply = Send("POST", "/v1/purchase", c.body);
    EXPECT_EQ(reply.status, c.status) << c.body;
    EXPECT_EQ(reply.Code(), c.code) << c.body;
  }
  // All five refusals left the balances as the first purchase set them.
  EXPECT_EQ(Inventory(ticket), json({{"C0", 0}, {"C1", 15}}));
  // Any listed price may be paid, not only the first.
  HttpReply second =
      Send("POST", "/v1/purchase",
           {{"catalog_version", "1"}, {"item_id", "gold_pack_1"}, {"currency", "C1"}, {"price", 5}});
  ASSERT_EQ(second.status, 200);
  // C1 goes 15 - 5 + 30 = 40, and C0 gains the bundle's 10.
  EXPECT_EQ(second.body["balances"], json({{"C0", 10}, {"C1", 40}}));
}

TEST_F(BackendRoutesTest, LeaderboardSumsRanksAndBreaksTiesByArrival) {
  std::string idB, idC;
  std::string b = service.Login("guest-b", &idB);
  std::string c = service.Login("guest-c", &idC);
  service.Call("PUT", "/v1/profile/display-name", json{{"display_name", "Bee"}}, b);
  // Each value is added to the player's running total; it does not replace it.
  auto send = [&](const std::string& t, int value) {
    EXPECT_EQ(
        service
            .Call("POST", "/v1/statistics", json{{"statistics", {{{"name", "kills"}, {"value", value}}}}}, t)
            .status,
        200);
  };
  send(c, 1);  // c reaches 2 first
  send(c, 1);
  send(ticket, 2);  // a reaches 2 later
  send(b, 3);
  send(ticket, 0);  // changes nothing, so a keeps its place
  HttpReply board = Get("/v1/leaderboard?name=kills&start=0&max=6", ticket);
  ASSERT_EQ(board.status, 200);
  // The doubled braces are fmt's escape for literal ones, leaving the single pairs as places for
  // the ids. Bee leads with 3, and the tie at 2 goes to guest-c, who got there first.
  EXPECT_EQ(board.body["entries"], json::parse(fmt::format(
                                       R"([{{"position":0,"player_id":"{}","display_name":"Bee","value":3}},
          {{"position":1,"player_id":"{}","display_name":"","value":2}},
          {{"position":2,"player_id":"{}","display_name":"","value":2}}])",
                                       idB, idC, playerId)));
  // Positions count from the top of the whole board, so a page starting at 1 begins with position
  // 1, not 0.
  HttpReply page = Get("/v1/leaderboard?name=kills&start=1&max=1", ticket);
  ASSERT_EQ(page.body["entries"].size(), 1u);
  EXPECT_EQ(page.body["entries"][0]["position"], 1);
  // A statistic nobody has reported gives an empty list, not an error.
  EXPECT_EQ(Get("/v1/leaderboard?name=deaths", ticket).body["entries"], json::array());
}

TEST_F(BackendRoutesTest, LeaderboardPagesAreCappedAtOneHundred) {
  // Totals run from 1 to 105, five more players than a page may hold, so the cap drops the lowest
  // five and 105 stays on top.
  for (int i = 0; i < 105; ++i) {
    std::string t = service.Login("p" + std::to_string(i));
    service.Call("POST", "/v1/statistics", json{{"statistics", {{{"name", "kills"}, {"value", i + 1}}}}}, t);
  }
  HttpReply board = Get("/v1/leaderboard?name=kills&max=1000", ticket);
  ASSERT_EQ(board.body["entries"].size(), 100u);
  EXPECT_EQ(board.body["entries"][0]["value"], 105);
  // Without max a page holds six entries.
  EXPECT_EQ(Get("/v1/leaderboard?name=kills", ticket).body["entries"].size(), 6u);
}

TEST_F(BackendRoutesTest, AdminRoutesNeedTheKey) {
  EXPECT_EQ(Admin("/v1/admin/title-data", {{"data", {{"motd", "x"}}}}, "wrong").status, 403);
  // A player's valid ticket opens no admin route; it gets the same 403 as a wrong key.
  EXPECT_EQ(service.Call("PUT", "/v1/admin/title-data", json{{"data", {{"motd", "x"}}}}, ticket).status, 403);

  ASSERT_EQ(Admin("/v1/admin/currencies", json::parse(R"([{"code":"C2","initial":7}])")).status, 200);
  // guest-a existed before C2 was defined and still shows its initial 7. The upload listed C2
  // alone, so it adds to the currencies and leaves C0 and C1 in place.
  EXPECT_EQ(Inventory(ticket), json({{"C0", 100}, {"C1", 5}, {"C2", 7}}));
  ASSERT_EQ(Admin("/v1/admin/title-data", {{"data", {{"motd", "new"}}}}).status, 200);
  EXPECT_EQ(Get("/v1/title-data?keys=motd", ticket).body["data"]["motd"], "new");
  json catalog = json::parse(R"({"version":"2","items":[{"item_id":"x","display_name":"X",
      "prices":[{"currency":"C2","amount":7}],"bundle":[{"currency":"C0","amount":1}],"custom_data":null,"consumable":false}]})");
  ASSERT_EQ(Admin("/v1/admin/catalog", catalog).status, 200);
  EXPECT_EQ(Get("/v1/catalog?version=2", ticket).body["items"].size(), 1u);
  // Uploading version 2 leaves version 1 as it was; versions live side by side.
  EXPECT_EQ(Get("/v1/catalog?version=1", ticket).body["items"].size(), 3u);

  // The same catalogue is sent again with one fault at a time: first a currency that does not
  // exist, then an empty bundle.
  catalog["items"][0]["bundle"][0]["currency"] = "C7";
  EXPECT_EQ(Admin("/v1/admin/catalog", catalog).Code(), "unknown_currency");
  catalog["items"][0]["bundle"] = json::array();
  EXPECT_EQ(Admin("/v1/admin/catalog", catalog).status, 400);
  // The stored bundle still pays C0, so a refused upload does not replace any part of the version
  // already there.
  EXPECT_EQ(Get("/v1/catalog?version=2", ticket).body["items"][0]["bundle"][0]["currency"], "C0");
}

TEST(BackendAdminDisabledTest, WithoutAConfiguredKeyEveryAdminCallIsRefused) {
  TestService service(true, "");
  for (const char* key : {"", "test-admin-key"}) {
    HttpReply reply = service.Call("PUT", "/v1/admin/title-data", json{{"data", {{"k", "v"}}}}.dump(),
                                   {{"Authorization", std::string("Admin ") + key}});
    // A wrong key is answered with 403 too, so the code has to be checked to know that the admin
    // routes are switched off.
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.Code(), "admin_disabled");
  }
}

TEST_F(BackendRoutesTest, RestartKeepsDataAndDoesNotSeedAgain) {
  // Changes an entry that the seed also provides; seeding again on restart would bring back the
  // original text.
  ASSERT_EQ(Admin("/v1/admin/title-data", {{"data", {{"motd", "changed"}}}}).status, 200);
  Send("POST", "/v1/currency/add", {{"currency", "C1"}, {"amount", 1}});
  service.Stop();
  ASSERT_TRUE(service.Restart());
  // The ticket from before the restart still works, so sessions are kept in the database as well.
  EXPECT_EQ(Get("/v1/title-data?keys=motd", ticket).body["data"]["motd"], "changed");
  // The initial 5 plus the 1 added before the restart.
  EXPECT_EQ(Inventory(ticket)["C1"], 6);
}

}  // namespace
}  // namespace backend::test
