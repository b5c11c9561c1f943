#pragma once
// RealtimeServer: the room service on ENet, one event-loop thread; embeddable (the game runs one in-process).

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "realtime/server/ConnectionGuard.h"
#include "realtime/server/RoomDirectory.h"
#include "realtime/server/Session.h"

typedef struct _ENetHost ENetHost;

namespace realtime {

struct RealtimeServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;               // 0 picks a free port; read it back with Port()
  int maxCcu = 2000;               // connected users at once; one more is refused with MaxCcuReached
  uint32_t peerTimeoutMs = 10000;  // a peer that stops answering keep-alives for this long is dropped
  uint32_t helloTimeoutMs = 5000;  // a peer that connects but never introduces itself is dropped
  uint32_t serviceWaitMs = 5;      // longest wait for network input per loop turn
  // Shortest time between two ENet service calls after a turn with little input (each call walks every peer
  // slot twice); 0 services again at once.
  uint32_t servicePauseUs = 300;
  // Service ticks per second of a new room (kMinTickRate to kMaxTickRate): each player gets what is due once
  // per tick, in one datagram where it fits. The rooms' ticks are spread over the period.
  // 25 Hz keeps a pass at the usual 20 per second from waiting more than 40 ms, and two passes of one view
  // rarely share a tick.
  int32_t tickRate = 25;
  // Connection attempts not yet past their hello, from one address and in all; more are ignored.
  int pendingPerAddress = 64;
  int pendingTotal = 256;
  uint32_t handshakeTimeoutMs = 3000;  // an attempt half-open for longer loses its slot
  // Events and property writes per peer: a burst, then a rate; past it they are refused, and once the
  // refusals run out too, dropped.
  double writesPerSecond = 60;
  double writeBurst = 120;
  double refusalsPerSecond = 2;
  double refusalBurst = 10;
};

struct RealtimeServerStats {
  uint64_t messagesIn = 0;
  uint64_t messagesOut = 0;
  uint64_t packetsOut = 0;
  uint64_t bytesOut = 0;
  uint64_t bytesIn = 0;
  int users = 0;
  int rooms = 0;
  uint64_t faults = 0;            // connections closed for a malformed or forged message
  uint64_t refusedWrites = 0;     // events and property writes over a peer's rate, answered with Refused
  uint64_t droppedWrites = 0;     // the same once the refusals ran out too
  uint64_t ignoredConnects = 0;   // connection attempts over the pending bounds
  uint64_t serviceCalls = 0;      // ENet service calls (each walks every peer slot)
  uint64_t ticks = 0;             // room ticks run
  uint64_t statesSuperseded = 0;  // state passes merged away by a newer one of their view within a tick
  double loopCpuSeconds = 0;      // CPU time the event-loop thread has used
};

class RealtimeServer {
 public:
  // The most users one process can hold (ENet's peer limit less a margin for refusals).
  static constexpr int kMaxCcuLimit = 4000;

  explicit RealtimeServer(RealtimeServerOptions options);
  ~RealtimeServer();
  RealtimeServer(const RealtimeServer&) = delete;
  RealtimeServer& operator=(const RealtimeServer&) = delete;

  // Binds and starts the loop thread. False with a readable reason when the address cannot be used.
  bool Start(std::string* error);
  uint16_t Port() const { return _port; }
  const std::string& Host() const { return _options.host; }
  // Disconnects everyone and joins the loop thread; safe to call twice.
  void Stop();

  RealtimeServerStats Stats() const;

 private:
  void Loop();
  void OnConnect(ENetPeer* peer);
  void OnReceive(ENetPeer* peer, uint8_t channel, const char* data, size_t size);
  void OnDisconnect(ENetPeer* peer);
  // One handler per client message; each returns false with a reason when the sender must be cut off.
  bool HandleMessage(Session& s, msg::ClientMessage& m, std::string* fault);
  bool On(Session& s, msg::Hello& m, std::string* fault);
  bool On(Session& s, msg::SetNickname& m, std::string* fault);
  bool On(Session& s, msg::JoinRandom& m, std::string* fault);
  bool On(Session& s, msg::CreateRoom& m, std::string* fault);
  bool On(Session& s, msg::JoinRoom& m, std::string* fault);
  bool On(Session& s, msg::LeaveRoom& m, std::string* fault);
  // In-room traffic sent just before a leave can still arrive after it; outside a room it has no effect.
  template <typename T>
  bool On(Session& s, T& m, std::string* fault) {
    return s.room ? s.room->Handle(s, m, fault) : true;
  }
  // Answers a failed join or create; returns true (the sender did nothing wrong).
  bool JoinFailed(Session& s, JoinKind kind, JoinError code, const char* text);
  void EnterRoom(Session& s, Room* room);
  void LeaveRoom(Session& s);
  void Close(Session& s, DisconnectReason reason, const std::string& why);
  // False when the sender is over its write rate; it has been answered (or not) accordingly.
  bool AllowWrite(Session& s, Op op);
  void ScheduleTick(Room* room, Session::Clock::time_point now, bool first);
  // Runs every room tick that is due; returns when the next one is.
  Session::Clock::time_point RunTicks(Session::Clock::time_point now);
  void FlushOutsideRooms();
  void CloseOversized();
  void Housekeeping();
  void PublishStats();

  RealtimeServerOptions _options;
  ENetHost* _host = nullptr;
  uint16_t _port = 0;
  std::thread _thread;
  std::atomic<bool> _running{false};

  // Owned by the loop thread.
  std::unordered_map<uint32_t, std::unique_ptr<Session>> _sessions;
  std::vector<int64_t> _unacknowledged;  // per ENet peer slot; outlives every packet of the host
  std::vector<uint32_t> _flushQueue;     // sessions outside a room with something to send
  std::deque<uint32_t> _awaitingHello;   // in connection order, for the hello timeout
  struct TickDue {
    Session::Clock::time_point at;
    uint64_t room;  // serial; a closed room's entry is dropped when it comes up
    bool operator>(const TickDue& o) const { return at > o.at; }
  };
  std::priority_queue<TickDue, std::vector<TickDue>, std::greater<TickDue>> _ticks;
  ConnectionGuard _guard{1, 1, {}};  // set from the options at Start
  RoomDirectory _rooms;
  uint32_t _nextSessionId = 1;
  int _welcomed = 0;
  SessionCounters _counters;
  RealtimeServerStats _loopStats;

  mutable std::mutex _statsMutex;
  RealtimeServerStats _stats;
};

}  // namespace realtime
