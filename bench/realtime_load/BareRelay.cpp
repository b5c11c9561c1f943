/*
 * Runs a forwarding server on one thread, which does the relay's traffic between Start and Stop.
 * Start binds the host before the thread exists, and Stop joins the thread before destroying the
 * host, so Loop has the host to itself while it runs. The running flag and the two counters cross
 * threads and are therefore atomic.
 */
#include "bench/realtime_load/BareRelay.h"

#include <enet/enet.h>

#include <pthread.h>
#include <time.h>

#include <map>
#include <set>

#include "realtime/protocol/EnetRuntime.h"
#include "realtime/protocol/Protocol.h"

namespace realtime::load {

BareRelay::~BareRelay() {
  Stop();
}

bool BareRelay::Start(uint16_t port, size_t peers, std::string* error) {
  EnetRuntime::Ensure();
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  _host = enet_host_create(&address, peers, kChannelCount, 0, 0);
  if (!_host) {
    *error = "bare relay cannot listen";
    return false;
  }
  enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
  enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
  // Port 0 makes the system choose a port, so the real one is read back from the socket.
  ENetAddress bound{};
  enet_socket_get_address(_host->socket, &bound);
  _port = bound.port;
  _running = true;
  _thread = std::thread([this] {
    pthread_setname_np(pthread_self(), "bare-relay");
    Loop();
  });
  return true;
}

void BareRelay::Stop() {
  _running = false;
  if (_thread.joinable()) _thread.join();
  if (_host) enet_host_destroy(_host);
  _host = nullptr;
}

void BareRelay::Loop() {
  std::map<uint32_t, std::set<ENetPeer*>> groups;
  while (_running) {
    ENetEvent event;
    // One event per service call, as a naive relay does: whatever it queued leaves at the next call.
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    // Published from inside the loop, since this clock covers the calling thread only; 2 s and
    // 345678 ns become 2000345.
    _cpuMicros = static_cast<uint64_t>(cpu.tv_sec) * 1000000 + static_cast<uint64_t>(cpu.tv_nsec) / 1000;
    if (enet_host_service(_host, &event, 1) <= 0) continue;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // The group number is kept in the peer's data pointer, so later events of this peer find
        // its group directly.
        event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(event.data));
        groups[event.data].insert(event.peer);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        groups[static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.peer->data))].erase(event.peer);
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        auto& group = groups[static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.peer->data))];
        for (ENetPeer* other : group) {
          if (other == event.peer) continue;
          ENetPacket* copy =
              enet_packet_create(event.packet->data, event.packet->dataLength, event.packet->flags);
          // ENet takes the packet over only when the send succeeds.
          if (enet_peer_send(other, event.channelID, copy) != 0) enet_packet_destroy(copy);
          ++_relayed;
        }
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

}  // namespace realtime::load
