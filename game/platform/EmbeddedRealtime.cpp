/*
 * Owns at most one running realtime server; a non-null _server means started, which makes repeated
 * Start and Stop calls harmless.
 */
#include "game/platform/EmbeddedRealtime.h"

#include "engine/log/Log.h"
#include "realtime/server/RealtimeServer.h"

namespace game {

EmbeddedRealtime::EmbeddedRealtime() = default;

EmbeddedRealtime::~EmbeddedRealtime() {
  Stop();
}

bool EmbeddedRealtime::Start(std::string* error) {
  if (_server) return true;
  realtime::RealtimeServerOptions options;
  options.host = _host;
  // Port 0 asks for any free port, so the real number is read from the server after it has
  // started.
  options.port = 0;
  auto server = std::make_unique<realtime::RealtimeServer>(options);
  if (!server->Start(error)) return false;
  // Stored only after a successful start, so a failed one can be tried again.
  _server = std::move(server);
  engine::log::Info("EmbeddedRealtime: realtime service on {}:{}", _host, _server->Port());
  return true;
}

void EmbeddedRealtime::Stop() {
  if (!_server) return;
  _server->Stop();
  _server.reset();
}

uint16_t EmbeddedRealtime::Port() const {
  return _server ? _server->Port() : 0;
}

}  // namespace game
