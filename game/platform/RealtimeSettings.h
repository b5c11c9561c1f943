#pragma once
// RealtimeSettings: where this run's realtime service is and how long the client waits for it.

#include <cstdint>
#include <string>

namespace game {

struct RealtimeSettings {
  std::string Host = "127.0.0.1";
  uint16_t Port = 0;  // 0: no service configured; connecting then fails at once
  uint32_t ConnectTimeoutMs = 5000;
  uint32_t PeerTimeoutMs = 10000;

  // Reads "HOST:PORT"; false (settings unchanged) for any other text.
  bool Parse(const std::string& address);
};

}  // namespace game
