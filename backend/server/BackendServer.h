#pragma once
// BackendServer: the backend's HTTP+JSON service over a store (SQLite unless told otherwise), runnable inside
// any process. Start binds
// and serves on a thread pool; Stop (or the destructor) stops serving and joins every thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace backend {

class IStorage;
class BackendRoutes;

struct BackendServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;       // 0 picks a free port; read it back with Port()
  std::string dbPath;      // a SQLite file, or a postgresql:// URL
  int dbConnections = 16;  // PostgreSQL connection pool size
  std::string adminKey;    // empty: the admin routes answer 403
  double sessionHours = 24;
  int threads = 16;  // each open keep-alive connection holds one
  bool fullSync = false;
  // When set and the database is new, it is seeded from this content folder with `versionText`.
  std::string seedContentDir;
  std::string versionText;
  // Unix seconds; tests replace it to reach expiry without waiting.
  std::function<int64_t()> clock;
  // When set, opens the store instead of the one `dbPath` names (nullptr and `error` set on failure).
  std::function<std::unique_ptr<IStorage>(std::string* error)> openStorage;
};

class BackendServer {
 public:
  static constexpr size_t kMaxBodyBytes = 1024 * 1024;

  explicit BackendServer(BackendServerOptions options);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  bool Start(std::string* error);
  uint16_t Port() const { return _port; }
  void Stop();

 private:
  BackendServerOptions _options;
  std::unique_ptr<IStorage> _storage;
  std::unique_ptr<httplib::Server> _http;
  std::unique_ptr<BackendRoutes> _routes;
  std::thread _thread;
  uint16_t _port = 0;
};

}  // namespace backend
