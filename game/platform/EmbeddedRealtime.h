#pragma once
// EmbeddedRealtime: the realtime room service run inside the client's own process on a free loopback port,
// so that one command plays on a fresh machine.

#include <cstdint>
#include <memory>
#include <string>

namespace realtime {
class RealtimeServer;
}

namespace game {

class EmbeddedRealtime {
 public:
  EmbeddedRealtime();
  ~EmbeddedRealtime();
  EmbeddedRealtime(const EmbeddedRealtime&) = delete;
  EmbeddedRealtime& operator=(const EmbeddedRealtime&) = delete;

  // Starts the service on 127.0.0.1 with a free port; false with a reason when it cannot.
  bool Start(std::string* error);
  void Stop();
  const std::string& Host() const { return _host; }
  uint16_t Port() const;

 private:
  std::string _host = "127.0.0.1";
  std::unique_ptr<realtime::RealtimeServer> _server;
};

}  // namespace game
