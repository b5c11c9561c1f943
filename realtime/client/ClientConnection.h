#pragma once
// ClientConnection: one ENet connection to the realtime server, serviced on its own network thread so that
// keep-alives go on while the main thread is busy; decoded messages wait in a queue for the main thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "realtime/client/ClientTypes.h"
#include "realtime/protocol/Messages.h"

typedef struct _ENetPeer ENetPeer;

namespace realtime {

struct ClientConnectionOptions {
  uint32_t connectTimeoutMs = 5000;
  uint32_t peerTimeoutMs = 10000;
  uint32_t serviceWaitMs = 2;  // how long the network thread waits for input before sending what is queued
};

class ClientConnection {
 public:
  struct Event {
    enum class Kind { Message, Disconnected } kind = Kind::Message;
    msg::ServerMessage message;
    DisconnectCause cause = DisconnectCause::None;
  };

  // Starts the network thread, which connects and sends `hello` first of all.
  ClientConnection(ClientConnectionOptions options, std::string host, uint16_t port, std::string hello);
  ~ClientConnection();
  ClientConnection(const ClientConnection&) = delete;
  ClientConnection& operator=(const ClientConnection&) = delete;

  void Send(uint8_t channel, std::string encoded);
  // Ends the connection gracefully; a Disconnected(ClientRequest) event follows.
  void Disconnect();
  // Moves every event received so far to the end of `into`.
  void Drain(std::deque<Event>* into);

  // The next view id of this actor's blocks, or 0 when none is left.
  int32_t TakeViewId();

 private:
  void Run();
  void OnPacket(uint8_t channel, const char* data, size_t size);
  void Push(Event event);
  void AddViewIdBlock(int32_t start);  // with _mutex held
  void SendQueued(ENetPeer* peer);
  DisconnectCause CauseOf(uint32_t data) const;

  ClientConnectionOptions _options;
  std::string _host;
  uint16_t _port;
  std::string _hello;
  std::atomic<bool> _stop{false};
  std::atomic<bool> _disconnectRequested{false};

  std::mutex _mutex;  // guards everything below
  std::vector<std::pair<uint8_t, std::string>> _outgoing;
  std::deque<Event> _incoming;
  std::deque<std::pair<int32_t, int32_t>> _viewIds;  // [first, end)

  std::thread _thread;
};

}  // namespace realtime
