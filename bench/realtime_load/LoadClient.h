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
};

struct LoadStats {
  uint64_t messagesReceived = 0;
  uint64_t statesReceived = 0;
  uint64_t eventsReceived = 0;
  uint64_t bytesReceived = 0;
  uint64_t bytesSent = 0;
  uint64_t statesSent = 0;
  uint64_t eventsSent = 0;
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
  bool Ready() const { return _phase == Phase::Ready; }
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
  void Count(const Value& payload, bool state, Clock::time_point now, bool measuring, LoadStats* stats);
  void Send(uint8_t channel, const std::string& bytes, bool measuring, LoadStats* stats);
  int32_t Micros(Clock::time_point t) const;

  int _index;
  int _room;
  bool _leader;
  const LoadSettings* _settings;
  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
  Phase _phase = Phase::Connecting;
  int32_t _viewId = 0;
  Clock::time_point _nextState;
  Clock::time_point _nextEvent;
  Clock::time_point _nextJoinTry;
};

}  // namespace realtime::load
