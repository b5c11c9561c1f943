#pragma once
// BareRelay: the plainest ENet relay, for comparison: every packet goes straight on to the other peers of its
// group (the connect data names the group), with no decoding and no batching.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

typedef struct _ENetHost ENetHost;

namespace realtime::load {

class BareRelay {
 public:
  BareRelay() = default;
  ~BareRelay();
  bool Start(uint16_t port, size_t peers, std::string* error);
  uint16_t Port() const { return _port; }
  void Stop();
  uint64_t Relayed() const { return _relayed; }
  double CpuSeconds() const { return _cpuMicros / 1e6; }

 private:
  void Loop();
  ENetHost* _host = nullptr;
  uint16_t _port = 0;
  std::atomic<bool> _running{false};
  std::atomic<uint64_t> _relayed{0};
  std::atomic<uint64_t> _cpuMicros{0};
  std::thread _thread;
};

}  // namespace realtime::load
