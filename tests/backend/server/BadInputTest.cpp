// Malformed and hostile requests: each gets the expected 4xx, and no stored data changes.

#include "tests/backend/support/TestService.h"

#include <gtest/gtest.h>

namespace backend::test {
namespace {

using nlohmann::json;

// Names the credential a case sends. The tickets exist only once SetUp has logged in, so the table
// holds this tag and HeadersFor turns it into the header.
enum class Auth { Own, None, Foreign, Expired, Garbage, Admin, WrongAdmin };

// One row of the table. Path and body are strings because some rows build them at run time; the
// other texts are literals. A row that leaves out code or says is checked on less, not expected to
// lack them.
struct Case {
  const char* name;
  const char* method;
  std::string path;
  std::string body;
  Auth auth;
  int status;
  const char* code = nullptr;  // checked when set
  const char* says = nullptr;  // a part of the error message, checked when set
};

// The result is well-formed JSON of the right shape, so its size is the only ground for refusing
// it. With 1100 * 1024 = 1126400 filler bytes it passes 1 MiB, which is 1048576.
std::string Huge(size_t bytes) {
  return "{\"data\":{\"k\":\"" + std::string(bytes, 'x') + "\"}}";
}

class BackendBadInputTest : public ::testing::Test {
 protected:
  // Gives the victim a record, a display name and a score first, so that a bad request has
  // something to overwrite and Snapshot something to compare.
  void SetUp() override {
    ticket = service.Login("victim");
    bystander = service.Login("bystander");
    service.Call("PUT", "/v1/user-data", json{{"data", {{"base_player_gamestate", "{\"Xp\":1}"}}}}, ticket);
    service.Call("PUT", "/v1/profile/display-name", json{{"display_name", "Victim"}}, ticket);
    service.Call("POST", "/v1/statistics", json{{"statistics", {{{"name", "kills"}, {"value", 4}}}}}, ticket);
    // A second service issues a ticket for the same custom id. It is well formed but was not
    // issued by the service under test, which must answer it with invalid_session.
    TestService other(false);
    foreign = other.Login("victim");
    // The clock goes back 48 hours for one login and then forward by the same amount. The ticket
    // made in between is long expired, while the two issued before the shift are as fresh as they
    // were. Without the second step the service would stay in the past and accept the old ticket.
    service.AdvanceClock(-48 * 3600);
    expired = service.Login("victim");
    service.AdvanceClock(48 * 3600);
  }

  // Everything a bad request could have touched.
  json Snapshot() const {
    // Only the body is kept, so a read that is itself refused also enters the snapshot and
    // compares equal as long as its answer stays the same.
    auto get = [&](const std::string& path, const std::string& t) {
      return service.Call("GET", path, json(), t).body;
    };
    // The replies form one JSON array, compared as a whole. The bystander's inventory is there to
    // show that a request made as one player did not reach another. Key k is read because the bad
    // user-data writes use it: it starts out absent and must stay so. A new case that writes
    // elsewhere needs its target added here.
    return {get("/v1/inventory", ticket),
            get("/v1/inventory", bystander),
            get("/v1/user-data?keys=base_player_gamestate,k,", ticket),
            get("/v1/user-data?keys=base_player_gamestate,k", ticket),
            get("/v1/profile", ticket),
            get("/v1/title-data?keys=dataholder0.1.0,motd,k", ticket),
            get("/v1/catalog?version=1", ticket),
            get("/v1/leaderboard?name=kills", ticket)};
  }

  httplib::Headers HeadersFor(Auth auth) const {
    switch (auth) {
      case Auth::Own:
        return Bearer(ticket);
      case Auth::None:
        return {};
      case Auth::Foreign:
        return Bearer(foreign);
      case Auth::Expired:
        return Bearer(expired);
      case Auth::Garbage:
        // A bearer header with SQL in place of the ticket; it must end in a plain 401, like a
        // request with no ticket.
        return {{"Authorization", "Bearer ' OR '1'='1' --"}};
      case Auth::Admin:
        return {{"Authorization", std::string("Admin ") + kAdminKey}};
      case Auth::WrongAdmin:
        // Sent by the case for a prefix of the admin key. A comparison that stopped at the end of
        // the shorter text would let it through.
        return {{"Authorization", "Admin test-admin-ke"}};
    }
    // The switch covers every enumerator, but the language allows an enum to hold other values, so
    // the function still needs a return after it.
    return {};
  }

  TestService service;
  std::string ticket, bystander, foreign, expired;
};

// Sends the rows in turn to one service, and after each one checks the status, the error body and
// that the stored data is still what it was before the first.
TEST_F(BackendBadInputTest, EveryBadRequestIsRefusedAndChangesNothing) {
  // 100000 nested arrays in 200000 bytes. That is well under 1 MiB, so the body gets past the size
  // limit and has to be refused for its content, with 400 and not 413, and without the parser
  // running out of stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // A 1 followed by 400 zeros, written as a plain integer. A double ends near 1.8e308, so this
  // tests the same overflow as 1e309 but without an exponent.
  const std::string pastDouble = "1" + std::string(400, '0');
  // The status separates malformed input from a valid request that cannot be met. A price of -100
  // is malformed and gives 400, while a price of 0 is a legal number that differs from the
  // catalogue and gives 409. In the same way 6 of C1 is a legal amount, but the player holds 5.
  // Rows with numbers past the double range also name the field, since the report must say which
  // value was wrong.
  const Case cases[] = {
      {"not json", "POST", "/v1/login/custom", "custom_id=x", Auth::None, 400, "invalid_request"},
      {"truncated json", "POST", "/v1/login/custom", "{\"custom_id\": \"x", Auth::None, 400},
      {"empty body", "PUT", "/v1/user-data", "", Auth::Own, 400},
      {"missing custom id", "POST", "/v1/login/custom", "{}", Auth::None, 400},
      {"custom id number", "POST", "/v1/login/custom", R"({"custom_id": 12, "create_account": true})",
       Auth::None, 400},
      {"flag as text", "POST", "/v1/login/custom", R"({"custom_id": "n", "create_account": "yes"})",
       Auth::None, 400},
      {"empty custom id", "POST", "/v1/login/custom", R"({"custom_id": "", "create_account": true})",
       Auth::None, 400},
      {"body is array", "POST", "/v1/login/custom", "[1, 2]", Auth::None, 400},
      {"user data number value", "PUT", "/v1/user-data", R"({"data": {"k": 5}})", Auth::Own, 400},
      {"user data not a map", "PUT", "/v1/user-data", R"({"data": "k"})", Auth::Own, 400},
      {"user data empty key", "PUT", "/v1/user-data", R"({"data": {"": "v"}})", Auth::Own, 400},
      {"user data key with comma", "PUT", "/v1/user-data", R"({"data": {"k,x": "v"}})", Auth::Own, 400},
      {"invalid utf-8 value", "PUT", "/v1/user-data", "{\"data\": {\"k\": \"\xff\xfe\"}}", Auth::Own, 400},
      {"overlong utf-8", "PUT", "/v1/user-data", "{\"data\": {\"k\": \"\xc0\xaf\"}}", Auth::Own, 400},
      {"body over 1 MiB", "PUT", "/v1/user-data", Huge(1100 * 1024), Auth::Own, 413, "payload_too_large"},
      {"deep nesting", "PUT", "/v1/user-data", deep, Auth::Own, 400},
      {"invalid utf-8 key query", "GET", "/v1/user-data?keys=%FF%FE", "", Auth::Own, 400},
      {"negative add", "POST", "/v1/currency/add", R"({"currency": "C0", "amount": -5})", Auth::Own, 400},
      {"fractional add", "POST", "/v1/currency/add", R"({"currency": "C0", "amount": 1.5})", Auth::Own, 400},
      {"amount as text", "POST", "/v1/currency/add", R"({"currency": "C0", "amount": "5"})", Auth::Own, 400},
      {"amount too large", "POST", "/v1/currency/add", R"({"currency": "C0", "amount": 99999999999})",
       Auth::Own, 400},
      {"unknown currency", "POST", "/v1/currency/add", R"({"currency": "XX", "amount": 1})", Auth::Own, 400,
       "unknown_currency"},
      {"sql in currency", "POST", "/v1/currency/subtract",
       R"({"currency": "C0'; DROP TABLE balances; --", "amount": 1})", Auth::Own, 400, "unknown_currency"},
      {"negative subtract", "POST", "/v1/currency/subtract", R"({"currency": "C0", "amount": -1})", Auth::Own,
       400},
      {"missing amount", "POST", "/v1/currency/subtract", R"({"currency": "C0"})", Auth::Own, 400},
      {"overdraft", "POST", "/v1/currency/subtract", R"({"currency": "C1", "amount": 6})", Auth::Own, 409,
       "insufficient_funds"},
      {"sql in catalogue version", "POST", "/v1/purchase",
       R"({"catalog_version": "1' OR '1'='1", "item_id": "gold_pack_0", "currency": "C0", "price": 100})",
       Auth::Own, 404, "item_not_found"},
      {"negative price", "POST", "/v1/purchase",
       R"({"catalog_version": "1", "item_id": "gold_pack_0", "currency": "C0", "price": -100})", Auth::Own,
       400},
      {"price zero", "POST", "/v1/purchase",
       R"({"catalog_version": "1", "item_id": "gold_pack_0", "currency": "C0", "price": 0})", Auth::Own, 409,
       "price_mismatch"},
      {"item id number", "POST", "/v1/purchase",
       R"({"catalog_version": "1", "item_id": 3, "currency": "C0", "price": 100})", Auth::Own, 400},
      {"statistics not a list", "POST", "/v1/statistics", R"({"statistics": "kills"})", Auth::Own, 400},
      {"statistic empty name", "POST", "/v1/statistics", R"({"statistics": [{"name": "", "value": 1}]})",
       Auth::Own, 400},
      {"statistic out of range", "POST", "/v1/statistics",
       R"({"statistics": [{"name": "kills", "value": 10000000000}]})", Auth::Own, 400},
      {"sql display name", "PUT", "/v1/profile/display-name",
       R"({"display_name": "'); DELETE FROM players; --"})", Auth::Own, 400, "invalid_display_name"},
      {"nul in display name", "PUT", "/v1/profile/display-name", R"({"display_name": "ab\u0000cd"})",
       Auth::Own, 400, "invalid_display_name"},
      {"display name number", "PUT", "/v1/profile/display-name", R"({"display_name": 123})", Auth::Own, 400},
      {"display name of another", "PUT", "/v1/profile/display-name", R"({"display_name": "victim"})",
       Auth::None, 401},
      {"negative max", "GET", "/v1/leaderboard?name=kills&max=-1", "", Auth::Own, 400},
      {"text start", "GET", "/v1/leaderboard?name=kills&start=abc", "", Auth::Own, 400},
      {"leaderboard without name", "GET", "/v1/leaderboard", "", Auth::Own, 400},
      {"catalogue without version", "GET", "/v1/catalog", "", Auth::Own, 400},
      {"foreign ticket", "GET", "/v1/inventory", "", Auth::Foreign, 401, "invalid_session"},
      {"expired ticket", "PUT", "/v1/user-data", R"({"data": {"base_player_gamestate": "x"}})", Auth::Expired,
       401, "session_expired"},
      {"no ticket", "POST", "/v1/currency/add", R"({"currency": "C0", "amount": 1})", Auth::None, 401},
      {"sql ticket", "POST", "/v1/currency/add", R"({"currency": "C0", "amount": 1})", Auth::Garbage, 401},
      {"admin route with player ticket", "PUT", "/v1/admin/title-data", R"({"data": {"motd": "x"}})",
       Auth::Own, 403},
      {"admin key prefix", "PUT", "/v1/admin/title-data", R"({"data": {"motd": "x"}})", Auth::WrongAdmin,
       403},
      {"admin title data number", "PUT", "/v1/admin/title-data", R"({"data": {"motd": 1}})", Auth::Admin,
       400},
      {"admin currency code", "PUT", "/v1/admin/currencies", R"([{"code": "c0 x", "initial": 1}])",
       Auth::Admin, 400},
      {"admin negative initial", "PUT", "/v1/admin/currencies", R"([{"code": "C0", "initial": -1}])",
       Auth::Admin, 400},
      {"admin catalogue without items", "PUT", "/v1/admin/catalog", R"({"version": "1"})", Auth::Admin, 400},
      {"admin catalogue duplicate ids", "PUT", "/v1/admin/catalog",
       R"({"version": "1", "items": [
         {"item_id": "a", "display_name": "A", "prices": [{"currency": "C0", "amount": 1}],
          "bundle": [{"currency": "C1", "amount": 1}], "custom_data": null, "consumable": true},
         {"item_id": "a", "display_name": "A", "prices": [{"currency": "C0", "amount": 1}],
          "bundle": [{"currency": "C1", "amount": 1}], "custom_data": null, "consumable": true}]})",
       Auth::Admin, 400},
      {"amount past the double range", "POST", "/v1/currency/add", R"({"currency": "C0", "amount": 1e309})",
       Auth::Own, 400, "invalid_request", "'amount'"},
      {"negative amount past the double range", "POST", "/v1/currency/subtract",
       R"({"currency": "C0", "amount": -1e309})", Auth::Own, 400, "invalid_request", "'amount'"},
      {"integer past the double range", "POST", "/v1/currency/add",
       R"({"currency": "C0", "amount": )" + pastDouble + "}", Auth::Own, 400, "invalid_request", "'amount'"},
      {"price past the double range", "POST", "/v1/purchase",
       R"({"catalog_version": "1", "item_id": "gold_pack_0", "currency": "C0", "price": 1e309})", Auth::Own,
       400, "invalid_request", "'price'"},
      {"statistic past the double range", "POST", "/v1/statistics",
       R"({"statistics": [{"name": "kills", "value": 1}, {"name": "wins", "value": 1e999}]})", Auth::Own, 400,
       "invalid_request", "'statistics[1].value'"},
      {"custom id past the double range", "POST", "/v1/login/custom", R"({"custom_id": 1e309})", Auth::None,
       400, "invalid_request", "'custom_id'"},
      {"user data value past the double range", "PUT", "/v1/user-data", R"({"data": {"k": 2e400}})",
       Auth::Own, 400, "invalid_request", "'data.k'"},
      {"admin initial past the double range", "PUT", "/v1/admin/currencies",
       R"([{"code": "C0", "initial": 1}, {"code": "C1", "initial": 1e309}])", Auth::Admin, 400,
       "invalid_request", "'[1].initial'"},
      {"admin catalogue amount past the double range", "PUT", "/v1/admin/catalog",
       R"({"version": "1", "items": [
         {"item_id": "a", "display_name": "A", "prices": [{"currency": "C0", "amount": 1e309}],
          "bundle": [{"currency": "C1", "amount": 1}], "custom_data": null, "consumable": true}]})",
       Auth::Admin, 400, "invalid_request", "'items[0].prices[0].amount'"},
      {"leaderboard max past the double range", "GET", "/v1/leaderboard?name=kills&max=1e309", "", Auth::Own,
       400, "invalid_request", "'max'"},
      {"leaderboard start past any integer", "GET", "/v1/leaderboard?name=kills&start=" + pastDouble, "",
       Auth::Own, 400, "invalid_request", "'start'"},
      {"profile posted", "POST", "/v1/profile", "{}", Auth::Own, 405, "method_not_allowed"},
      {"purchase put", "PUT", "/v1/purchase",
       R"({"catalog_version": "1", "item_id": "gold_pack_0", "currency": "C0", "price": 100})", Auth::Own,
       405, "method_not_allowed"},
      {"display name patched", "PATCH", "/v1/profile/display-name", R"({"display_name": "Thief"})", Auth::Own,
       405, "method_not_allowed"},
      {"health posted", "POST", "/healthz", "", Auth::None, 405, "method_not_allowed"},
      {"user data deleted", "DELETE", "/v1/user-data?keys=base_player_gamestate", "", Auth::Own, 405,
       "method_not_allowed"},
      {"currency add read", "GET", "/v1/currency/add", "", Auth::Own, 405, "method_not_allowed"},
      {"admin catalogue posted", "POST", "/v1/admin/catalog", R"({"version": "1", "items": []})", Auth::Admin,
       405, "method_not_allowed"},
      {"unknown route", "POST", "/v1/currency/steal", R"({"currency": "C0", "amount": 1})", Auth::Own, 404,
       "not_found"},
  };
  // Taken once, before the first request. Every later snapshot is compared with this one, so a
  // change that sticks fails its own row and all rows after it; the first failure names the
  // culprit.
  const json before = Snapshot();
  for (const Case& c : cases) {
    HttpReply reply = service.Call(c.method, c.path, c.body, HeadersFor(c.auth));
    // The row's name identifies the failure, and the reply is cut to 300 characters to keep the
    // output readable.
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw.substr(0, 300);
    // Holds for every row, including wrong methods and unknown routes: a refusal is a JSON object
    // with an error member, never a bare status or an HTML page.
    EXPECT_TRUE(reply.body.is_object() && reply.body.contains("error"))
        << c.name << ": " << reply.raw.substr(0, 300);
    // Rows without a code are checked on status and error object alone, and a null pointer never
    // reaches the comparison.
    if (c.code) {
      EXPECT_EQ(reply.Code(), c.code) << c.name;
    }
    // Searches the raw text for the quoted path of the field. Indexes count from zero, so
    // 'statistics[1].value' means the second entry was blamed and not the valid first one.
    if (c.says) {
      EXPECT_NE(reply.raw.find(c.says), std::string::npos) << c.name << ": " << reply.raw.substr(0, 300);
    }
    // HTTP requires a 405 to list the methods the resource does support in an Allow header.
    if (c.status == 405) {
      EXPECT_FALSE(reply.allow.empty()) << c.name;
    }
    // Inside the loop on purpose: compared only at the end, a change could not be traced to its
    // row, and a later row could hide it by changing the data back.
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
}

// Chunked bodies would slip past the length limit, so they are refused before being read.
TEST_F(BackendBadInputTest, ChunkedBodiesAreRefusedUnread) {
  // Uses the HTTP client directly, because this body comes from a provider that does not state its
  // length, and httplib sends such a body chunked.
  httplib::Client client("127.0.0.1", service.Port());
  size_t sent = 0;
  const std::string chunk(64 * 1024, 'x');
  auto result = client.Put(
      "/v1/user-data", Bearer(ticket),
      [&](size_t, httplib::DataSink& sink) {
        // Stops after 32 chunks of 64 KiB, which is 2 MiB and twice the limit on ordinary bodies.
        // The end keeps the test finite should the service read everything.
        if (sent >= 2 * 1024 * 1024) {
          sink.done();
          return true;
        }
        sent += chunk.size();
        // Passes on the result of the write, so the upload stops once the service has closed the
        // connection.
        return sink.write(chunk.data(), chunk.size());
      },
      "application/json");
  // The service may close the connection before the client has sent everything; it must never accept it.
  if (result) {
    // 411 is the HTTP status for a missing length. It tells this refusal apart from the 413 that a
    // body with a stated but excessive length gets.
    EXPECT_EQ(result->status, 411) << result->body.substr(0, 300);
  }
  // Checked whether or not a reply arrived: after a dropped connection, this is the only evidence
  // that nothing was stored.
  EXPECT_EQ(service.Call("GET", "/v1/user-data?keys=k", json(), ticket).body["data"], json::object());
}

}  // namespace
}  // namespace backend::test
