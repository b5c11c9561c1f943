#pragma once
// ConnectionGuard: looks at every datagram before ENet does, to bound connection attempts that have not yet
// said hello (per source address and in all) and to catch a sender announcing a packet over the size limit.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace realtime {

class ConnectionGuard {
 public:
  using Clock = std::chrono::steady_clock;

  // `handshake`: how long an attempt may stay half-open before its slot is freed.
  ConnectionGuard(int perAddress, int total, Clock::duration handshake)
      : _perAddress(perAddress), _total(total), _handshake(handshake) {}

  // Installs the guard as the host's intercept; call on the thread that services the host.
  void Attach(ENetHost* host);
  // Called with each received datagram; false to drop it unread.
  bool Inspect(ENetHost* host);
  // An attempt from `address` is over: its peer said hello or went away.
  void Resolved(uint32_t address);
  // Frees the slots of attempts half-open for longer than the handshake allows, and counts the pending ones
  // afresh (ENet forgets a half-open attempt without an event); `awaitingHello` tells a connected peer that
  // has not said hello yet.
  void Recount(ENetHost* host, Clock::time_point now, bool (*awaitingHello)(const ENetPeer*));
  // Peers that announced a packet over the host's size limit since the last call.
  std::vector<ENetPeer*> TakeOversized();
  uint64_t Ignored() const { return _ignored; }

 private:
  bool AdmitConnect(uint32_t address);
  bool InspectCommands(ENetHost* host, ENetPeer* peer, const uint8_t* data, size_t size, size_t offset);

  int _perAddress;
  int _total;
  Clock::duration _handshake;
  int _pendingTotal = 0;
  struct HalfOpen {
    uint32_t connectId = 0;
    Clock::time_point since;
  };
  std::vector<HalfOpen> _halfOpen;             // per peer slot
  std::unordered_map<uint32_t, int> _pending;  // by IPv4 address
  std::vector<ENetPeer*> _oversized;
  uint64_t _ignored = 0;
};

}  // namespace realtime
