#pragma once
// TestService: a real BackendServer on loopback (free port) over a temporary store (ServiceStorageFactory),
// seeded from the test fixture, with an admin key and a clock the test can move. Call() sends one plain HTTP
// request.

#include "backend/server/BackendServer.h"
#include "tests/backend/support/TempDir.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <string>

namespace backend::test {

inline constexpr const char* kAdminKey = "test-admin-key";

struct HttpReply {
  int status = 0;  // 0: no reply
  nlohmann::json body;
  std::string raw;
  std::string allow;         // the Allow header
  std::string Code() const;  // error.code, or ""
};

class TestService {
 public:
  // `seed` false leaves the database empty of title content; `seedDir` replaces the test fixture's content.
  explicit TestService(bool seed = true, std::string adminKey = kAdminKey, std::string seedDir = "");
  ~TestService();

  uint16_t Port() const { return _server->Port(); }
  std::string Url() const;
  std::string DbPath() const { return _dir.File("backend.db"); }  // the SQLite store's file
  std::string Folder() const { return _dir.Path().string(); }     // where the store is kept
  void AdvanceClock(int64_t seconds) { _now += seconds; }
  void Stop() { _server->Stop(); }
  bool Restart();

  HttpReply Call(const std::string& method, const std::string& path, const std::string& body = "",
                 const httplib::Headers& headers = {}) const;
  HttpReply Call(const std::string& method, const std::string& path, const nlohmann::json& body,
                 const std::string& ticket) const;

  // Logs in (creating the account) and returns the ticket; fails the test on error.
  std::string Login(const std::string& customId, std::string* playerId = nullptr) const;

 private:
  BackendServerOptions Options() const;

  TempDir _dir;
  bool _seed;
  std::string _seedDir;
  std::string _adminKey;
  std::shared_ptr<std::atomic<int64_t>> _nowShared;
  std::atomic<int64_t>& _now;
  std::unique_ptr<BackendServer> _server;
};

httplib::Headers Bearer(const std::string& ticket);

}  // namespace backend::test
