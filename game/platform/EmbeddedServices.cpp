/*
 * Runs a backend server inside the client's process and reports the address to reach it.
 * StartBackend makes a single attempt and keeps its outcome; BackendUrl and StopBackend act only
 * while a server is held.
 */
#include "game/platform/EmbeddedServices.h"

#include "backend/server/BackendServer.h"

#include "engine/log/Log.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace game {

EmbeddedServices::EmbeddedServices(AppOptions options) : _options(std::move(options)) {}

EmbeddedServices::~EmbeddedServices() {
  StopBackend();
}

bool EmbeddedServices::StartBackend(std::string* error) {
  if (!_backendTried) {
    // Set before the attempt, so a failed start is not repeated and later calls report the stored
    // reason.
    _backendTried = true;
    std::error_code ec;
    std::filesystem::create_directories(_options.profileDir, ec);
    backend::BackendServerOptions server;
    server.host = "127.0.0.1";
    // Port 0 lets the system choose; the real number is known only after Start, so it is read back
    // below.
    server.port = 0;
    server.dbPath = (_options.profileDir / kDatabaseName).string();
    server.seedContentDir = (_options.contentDir / "title").string();
    server.versionText = ARENA_VERSION;
    server.threads = 4;  // one local player
    auto started = std::make_unique<backend::BackendServer>(server);
    std::string why;
    // The server moves into _backend only on success, so a non-null _backend means a started
    // server.
    if (started->Start(&why)) {
      _backend = std::move(started);
      _backendPort = _backend->Port();
      engine::log::Info("EmbeddedServices: backend on {} with database {}", BackendUrl(), server.dbPath);
    } else {
      _backendError = "the embedded backend did not start: " + why;
      engine::log::Error("EmbeddedServices: {}", _backendError);
    }
  }
  if (!_backend && error) *error = _backendError;
  return _backend != nullptr;
}

std::string EmbeddedServices::BackendUrl() const {
  if (!_backend) return {};
  return "http://127.0.0.1:" + std::to_string(_backendPort);
}

void EmbeddedServices::StopBackend() {
  if (!_backend) return;
  _backend->Stop();
  _backend.reset();
  _backendPort = 0;
}

}  // namespace game
