#pragma once
// Session: one connected peer of the realtime server, with its identity and its per-tick outgoing batches.

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "realtime/protocol/MessageCodec.h"

namespace realtime {

class Room;

struct SessionCounters {
  uint64_t messagesOut = 0;
  uint64_t packetsOut = 0;
  uint64_t bytesOut = 0;
};

class Session {
 public:
  using Clock = std::chrono::steady_clock;

  Session(uint32_t id, ENetPeer* peer, Clock::time_point connectedAt, SessionCounters* counters);

  uint32_t Id() const { return _id; }
  ENetPeer* Peer() const { return _peer; }
  Clock::time_point ConnectedAt() const { return _connectedAt; }

  // Queues a message; everything queued in one service tick leaves together at Flush.
  template <DeclaredMessage T>
  void Send(uint8_t channel, const T& message) {
    if (!closing) SendEncoded(channel, MessageCodec::Encode(message));
  }
  // The same with a message already encoded (one encoding serves every receiver).
  void SendEncoded(uint8_t channel, const std::string& encoded);
  // Hands the queued batches to ENet; called once per service tick.
  void Flush();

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

 private:
  void SendBatch(uint8_t channel);

  uint32_t _id;
  ENetPeer* _peer;
  Clock::time_point _connectedAt;
  SessionCounters* _counters;
  std::string _batch[kChannelCount];
};

}  // namespace realtime
