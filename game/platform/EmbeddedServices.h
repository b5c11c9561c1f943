#pragma once
// EmbeddedServices: the backend the client starts inside its own process when the command line names none.
// It runs on 127.0.0.1 on a free port with its database in the profile folder, seeded from the content's
// title folder when the database is new; its admin routes stay closed (no admin key).

#include "game/platform/AppOptions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace backend {
class BackendServer;
}

namespace game {

class EmbeddedServices {
 public:
  static constexpr const char* kDatabaseName = "backend.db";

  explicit EmbeddedServices(AppOptions options);
  ~EmbeddedServices();
  EmbeddedServices(const EmbeddedServices&) = delete;
  EmbeddedServices& operator=(const EmbeddedServices&) = delete;

  // Starts the backend once; later calls report the first outcome. False fills `error`.
  bool StartBackend(std::string* error = nullptr);
  // "http://127.0.0.1:PORT" while the backend runs, else empty.
  std::string BackendUrl() const;
  uint16_t BackendPort() const { return _backendPort; }
  void StopBackend();

  // The realtime room service runs beside this as EmbeddedRealtime, bound by PlatformInstaller.

 private:
  AppOptions _options;
  std::unique_ptr<backend::BackendServer> _backend;
  bool _backendTried = false;
  std::string _backendError;
  uint16_t _backendPort = 0;
};

}  // namespace game
