#pragma once
// Session: one connected peer of the realtime server, with its identity, its rate limits and the batches it
// is owed until the next service tick.

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "realtime/protocol/MessageCodec.h"
#include "realtime/server/TokenBucket.h"

namespace realtime {

class Room;

struct SessionCounters {
  uint64_t messagesOut = 0;
  uint64_t packetsOut = 0;
  uint64_t bytesOut = 0;
  uint64_t statesSuperseded = 0;  // passes replaced by a newer one of their view before the tick sent them
};

class Session {
 public:
  using Clock = std::chrono::steady_clock;

  // `flushQueue` collects the ids of sessions outside a room that have something to send; a room's tick
  // flushes its own players.
  // `unacknowledged` is the peer slot's byte count, kept by the server for as long as its ENet host lives,
  // since ENet may free a packet after its session is gone.
  Session(uint32_t id, ENetPeer* peer, Clock::time_point connectedAt, SessionCounters* counters,
          std::vector<uint32_t>* flushQueue, int64_t* unacknowledged, TokenBucket writes,
          TokenBucket refusals);

  uint32_t Id() const { return _id; }
  ENetPeer* Peer() const { return _peer; }
  Clock::time_point ConnectedAt() const { return _connectedAt; }

  // Queues a message; everything queued leaves together at the next Flush.
  template <DeclaredMessage T>
  void Send(uint8_t channel, const T& message) {
    if (!closing) SendEncoded(channel, MessageCodec::Encode(message));
  }
  // The same with a message already encoded (one encoding serves every receiver).
  void SendEncoded(uint8_t channel, const std::string& encoded);
  // Hands the queued batches to ENet: reliable first, then the state snapshot, so that ENet packs both into
  // one datagram where they fit.
  void Flush();
  // Bytes handed to ENet on the reliable channel and not yet acknowledged (ENet frees a reliable packet when
  // its last fragment is acknowledged).
  int64_t UnacknowledgedBytes() const { return *_unacknowledged; }
  SessionCounters& Counters() { return *_counters; }

  bool welcomed = false;
  bool closing = false;  // a fault was found; nothing more is read from or sent to this peer
  std::string version;
  std::string nickname;
  Room* room = nullptr;
  int32_t actor = 0;
  // What this session's last random join asked for, while nothing else has followed that failed join.
  struct FailedRandomJoin {
    Properties expected;
    int32_t maxPlayers = 0;
  };
  std::optional<FailedRandomJoin> failedRandomJoin;
  // Events and property writes; past the bucket they are refused while `refusals` lasts, then dropped.
  TokenBucket writes;
  TokenBucket refusals;

 private:
  void SendBatch(uint8_t channel);
  static void PacketFreed(ENetPacket* packet);

  uint32_t _id;
  ENetPeer* _peer;
  Clock::time_point _connectedAt;
  SessionCounters* _counters;
  std::vector<uint32_t>* _flushQueue;
  bool _queuedForFlush = false;
  std::string _batch[kChannelCount];
  int64_t* _unacknowledged;
};

}  // namespace realtime
