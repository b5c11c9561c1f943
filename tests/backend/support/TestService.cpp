/*
 * Runs a BackendServer inside the test process and talks to it over real HTTP. Options() builds
 * the configuration for both the constructor and Restart(), so a restarted server gets the same
 * folder, admin key and moved clock. Both Call() forms end in the one that opens a client, and
 * Login() uses it to post JSON. A failed start is recorded as a test failure, not thrown.
 */
#include "tests/backend/support/TestService.h"

#include "tests/backend/support/StorageFactory.h"

#include <gtest/gtest.h>

#include <chrono>

namespace backend::test {

std::string HttpReply::Code() const {
  // A reply that is not JSON leaves `body` as a discarded value, which is no object, so it also
  // gives "".
  if (!body.is_object() || !body.contains("error")) return "";
  return body["error"].value("code", "");
}

httplib::Headers Bearer(const std::string& ticket) {
  return {{"Authorization", "Bearer " + ticket}};
}

// Members initialise in declaration order, so _now can refer to the atomic _nowShared has just
// made. The clock starts at the real time in whole seconds and then stands still until
// AdvanceClock() moves it.
TestService::TestService(bool seed, std::string adminKey, std::string seedDir)
    : _seed(seed),
      _seedDir(seedDir.empty() ? std::string(ARENA_BACKEND_FIXTURES) + "/title" : std::move(seedDir)),
      _adminKey(std::move(adminKey)),
      _nowShared(
          std::make_shared<std::atomic<int64_t>>(std::chrono::duration_cast<std::chrono::seconds>(
                                                     std::chrono::system_clock::now().time_since_epoch())
                                                     .count())),
      _now(*_nowShared) {
  _server = std::make_unique<BackendServer>(Options());
  std::string error;
  if (!_server->Start(&error)) ADD_FAILURE() << "service did not start: " << error;
}

TestService::~TestService() {
  // The server has to be gone before _dir deletes the folder its store is kept in.
  _server.reset();
}

BackendServerOptions TestService::Options() const {
  BackendServerOptions options;
  options.dbPath = DbPath();
  options.adminKey = _adminKey;
  options.threads = 64;
  if (_seed) {
    options.seedContentDir = _seedDir;
    options.versionText = "0.1.0";
  }
  // The shared pointer is captured by value, so the atomic lives as long as a copy of this clock
  // does.
  options.clock = [now = _nowShared] { return now->load(); };
  options.openStorage = [folder = _dir.Path().string()](std::string* error) -> std::unique_ptr<IStorage> {
    auto factory = ServiceStorageFactory(error);
    if (!factory) return nullptr;
    return factory->Open(folder, error);
  };
  return options;
}

bool TestService::Restart() {
  // The new server is built before the assignment destroys the old one, but the old one is gone by
  // the time Start() runs. Call() and Url() ask for the port anew, so they follow the change.
  _server = std::make_unique<BackendServer>(Options());
  std::string error;
  if (_server->Start(&error)) return true;
  ADD_FAILURE() << "service did not restart: " << error;
  return false;
}

std::string TestService::Url() const {
  return "http://127.0.0.1:" + std::to_string(Port());
}

HttpReply TestService::Call(const std::string& method, const std::string& path, const std::string& body,
                            const httplib::Headers& headers) const {
  httplib::Client client("127.0.0.1", Port());
  client.set_read_timeout(10, 0);
  // A method not named here is sent as POST.
  httplib::Result result = method == "GET"       ? client.Get(path, headers)
                           : method == "PUT"     ? client.Put(path, headers, body, "application/json")
                           : method == "PATCH"   ? client.Patch(path, headers, body, "application/json")
                           : method == "DELETE"  ? client.Delete(path, headers, body, "application/json")
                           : method == "OPTIONS" ? client.Options(path, headers)
                           : method == "HEAD"    ? client.Head(path, headers)
                                                 : client.Post(path, headers, body, "application/json");
  HttpReply reply;
  if (!result) return reply;
  reply.status = result->status;
  reply.allow = result->get_header_value("Allow");
  reply.raw = result->body;
  // With exceptions off, text that does not parse gives a discarded value; `raw` still holds it.
  reply.body = nlohmann::json::parse(result->body, nullptr, false);
  return reply;
}

HttpReply TestService::Call(const std::string& method, const std::string& path, const nlohmann::json& body,
                            const std::string& ticket) const {
  // A null body is sent as no text at all, since dump() would send the word null.
  return Call(method, path, body.is_null() ? std::string() : body.dump(), Bearer(ticket));
}

std::string TestService::Login(const std::string& customId, std::string* playerId) const {
  HttpReply reply = Call("POST", "/v1/login/custom",
                         nlohmann::json{{"custom_id", customId}, {"create_account", true}}.dump());
  EXPECT_EQ(reply.status, 200) << reply.raw;
  // EXPECT_EQ does not leave the function, so this return keeps the fields from being read out of
  // an error reply.
  if (reply.status != 200) return "";
  if (playerId) *playerId = reply.body["player_id"];
  return reply.body["session_ticket"];
}

}  // namespace backend::test
