#pragma once
// LoadClient: one simulated player for the load tool, speaking the room protocol (or raw packets to the bare
// relay) on its own ENet host, serviced by a worker thread of the tool.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetAddress ENetAddress;

namespace realtime {
class Value;
}

namespace realtime::load {

using Clock = std::chrono::steady_clock;

struct LoadSettings {
  bool bare = false;
  int players = 8;
  double statesPerSecond = 20;
  double eventsPerSecond = 1;
  Clock::time_point epoch;
  std::vector<std::atomic<bool>>* roomReady = nullptr;  // set when a room's first client is in it
  // The measured window in microseconds since the epoch: what is sent inside it counts, and so does what
  // arrives of it, however late (INT32_MAX until the window is set).
  std::atomic<int32_t> windowStart{INT32_MAX};
  std::atomic<int32_t> windowEnd{INT32_MAX};
};

struct LoadStats {
  uint64_t messagesReceived = 0;
  uint64_t statesReceived = 0;
  uint64_t eventsReceived = 0;
  uint64_t bytesReceived = 0;
  uint64_t bytesSent = 0;
  uint64_t statesSent = 0;
  uint64_t eventsSent = 0;
  uint64_t datagramsIn = 0;  // UDP datagrams and bytes on the wire (ENet headers included) while measuring
  uint64_t datagramsOut = 0;
  uint64_t wireBytesIn = 0;
  uint64_t wireBytesOut = 0;
  int lost = 0;  // clients that were in their room and lost their connection
  std::vector<uint32_t> stateLatencyUs;
  std::vector<uint32_t> eventLatencyUs;
};

class LoadClient {
 public:
  LoadClient(int index, int room, bool leader, const LoadSettings* settings);
  ~LoadClient();
  LoadClient(const LoadClient&) = delete;
  LoadClient& operator=(const LoadClient&) = delete;

  bool Start(const ENetAddress& server);
  // Handles what arrived and sends what is due. Counts only while `measuring`.
  void Service(Clock::time_point now, bool measuring, LoadStats* stats);
  // Starts connecting no earlier than this (the tool spreads the connection attempts).
  void StartAt(Clock::time_point at) { _startAt = at; }
  bool Ready() const { return _phase == Phase::Ready; }
  bool Lost() const { return _lost; }
  // When this client next has something to send (now while it is still joining).
  Clock::time_point NextDue(Clock::time_point now) const {
    return _phase == Phase::Ready
               ? std::min(_nextState, _settings->eventsPerSecond > 0 ? _nextEvent : _nextState)
               : now;
  }
  int Socket() const;

 private:
  enum class Phase { Connecting, Hello, Joining, Ready, Failed };
  void OnPacket(const char* data, size_t size, bool measuring, LoadStats* stats);
  // Counts a relayed state pass or event, whose last element is its send time.
  void Count(const Value& payload, bool state, Clock::time_point now, LoadStats* stats);
  bool InWindow(int32_t micros) const {
    return micros >= _settings->windowStart && micros < _settings->windowEnd;
  }
  void Send(uint8_t channel, const std::string& bytes, bool measuring, LoadStats* stats);
  int32_t Micros(Clock::time_point t) const;

  int _index;
  int _room;
  bool _leader;
  const LoadSettings* _settings;
  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
  Phase _phase = Phase::Connecting;
  bool _lost = false;
  bool _connectSent = false;
  const ENetAddress* _server = nullptr;
  Clock::time_point _startAt;
  Clock::duration _offset{};  // this player's phase within the state period
  int32_t _viewId = 0;
  Clock::time_point _nextState;
  Clock::time_point _nextEvent;
  Clock::time_point _nextJoinTry;
};

}  // namespace realtime::load
