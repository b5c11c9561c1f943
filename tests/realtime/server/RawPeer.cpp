/*
 * Drives one ENet connection on the calling thread, with no service thread behind it. Network
 * events are taken in only while the constructor or one of the waits runs ServiceOnce, which
 * records connects and disconnects and decodes packets into `received`. WaitFor then walks that
 * list with the `_seen` cursor, so a message is handed out once and those skipped on the way are
 * not offered again.
 */
#include "tests/realtime/server/RawPeer.h"

#include <enet/enet.h>

#include "realtime/protocol/EnetRuntime.h"
#include "realtime/protocol/MessageCodec.h"

namespace realtime::test {

RawPeer::RawPeer(uint16_t port) {
  EnetRuntime::Ensure();
  // A null address makes a host that accepts no connections; it has room for the one outgoing
  // peer, and the zeros leave bandwidth unlimited.
  _host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  // This only starts the handshake; it completes while the loop below services the host.
  _peer = enet_host_connect(_host, &address, kChannelCount, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!_connected && !_disconnected && std::chrono::steady_clock::now() < end) ServiceOnce(5);
}

RawPeer::~RawPeer() {
  if (_connected && !_disconnected) enet_peer_disconnect_now(_peer, 0);
  enet_host_destroy(_host);
}

void RawPeer::SendBytes(uint8_t channel, const std::string& bytes) {
  const enet_uint32 flags = channel == kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  // ENet owns the packet once the send succeeds; after a failure it is still ours to free.
  if (enet_peer_send(_peer, channel, packet) != 0) enet_packet_destroy(packet);
  // Puts the packet on the wire now, since a test may not service this peer again for a while.
  enet_host_flush(_host);
}

void RawPeer::Send(const Message& message, uint8_t channel) {
  SendBytes(channel, MessageCodec::Encode(message));
}

bool RawPeer::ServiceOnce(int waitMs) {
  ENetEvent event;
  int result = enet_host_service(_host, &event, static_cast<enet_uint32>(waitMs));
  while (result > 0) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) _connected = true;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      _disconnected = true;
      _disconnectData = event.data;
    }
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      std::string error;
      MessageCodec::Decode(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength,
                           &received, &error);
      enet_packet_destroy(event.packet);
    }
    // Takes further events that are already queued without waiting again, so one call empties the
    // whole batch.
    result = enet_host_check_events(_host, &event);
  }
  return result >= 0;
}

bool RawPeer::WaitFor(Op op, Message* out, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (true) {
    for (; _seen < received.size(); ++_seen) {
      // Skipping is final: with JoinedRoom then State received, waiting for State moves `_seen` to
      // 2, and a later wait for JoinedRoom will not find it.
      if (received[_seen].op != op) continue;
      if (out) *out = received[_seen];
      ++_seen;
      return true;
    }
    // Checked after the scan, so messages that came in before a disconnect are still delivered.
    if (_disconnected || std::chrono::steady_clock::now() > end) return false;
    ServiceOnce(2);
  }
}

bool RawPeer::WaitForDisconnect(uint32_t* data, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!_disconnected && std::chrono::steady_clock::now() < end) ServiceOnce(2);
  if (data) *data = _disconnectData;
  return _disconnected;
}

}  // namespace realtime::test
