/*
 * Runs one ENet client connection on a thread of its own and exchanges data with the main thread
 * through queues under one mutex. Send queues encoded messages, which Run batches into packets
 * once connected; received packets are decoded in OnPacket and wait as events until Drain takes
 * them. Disconnect and the destructor merely set atomic flags that the loop in Run polls, so ENet
 * calls stay on the network thread. View ids bypass the event queue and are served directly by
 * TakeViewId.
 */
#include "realtime/client/ClientConnection.h"

#include <enet/enet.h>

#include <chrono>

#include "engine/log/Log.h"
#include "realtime/protocol/EnetRuntime.h"
#include "realtime/protocol/PacketReader.h"

namespace realtime {
namespace {

using Clock = std::chrono::steady_clock;
// A join reply can hold every player's properties of a full room (255 x 16 KiB at most).
constexpr size_t kMaxIncomingPacketBytes = 8 * 1024 * 1024;
constexpr size_t kReliableBatchBytes = 16 * 1024;
// Below the usual 1500-byte Ethernet limit with room for headers, so a full state batch can travel
// as one datagram.
constexpr size_t kStateBatchBytes = 1200;
constexpr auto kDisconnectGrace = std::chrono::milliseconds(1000);

}  // namespace

ClientConnection::ClientConnection(ClientConnectionOptions options, std::string host, uint16_t port,
                                   std::string hello)
    : _options(options), _host(std::move(host)), _port(port), _hello(std::move(hello)) {
  _thread = std::thread([this] { Run(); });
}

ClientConnection::~ClientConnection() {
  // Run sees the flag after its current short wait. The join must finish before the members go,
  // because the thread uses them until it returns.
  _stop = true;
  if (_thread.joinable()) _thread.join();
}

// The channel later indexes the batch array in SendQueued, so it must be below kChannelCount.
// Messages queued before the connection is up wait for it.
void ClientConnection::Send(uint8_t channel, std::string encoded) {
  std::lock_guard lock(_mutex);
  _outgoing.emplace_back(channel, std::move(encoded));
}

void ClientConnection::Disconnect() {
  _disconnectRequested = true;
}

void ClientConnection::Drain(std::deque<Event>* into) {
  std::lock_guard lock(_mutex);
  for (auto& e : _incoming) into->push_back(std::move(e));
  _incoming.clear();
}

int32_t ClientConnection::TakeViewId() {
  std::lock_guard lock(_mutex);
  while (!_viewIds.empty() && _viewIds.front().first >= _viewIds.front().second) _viewIds.pop_front();
  if (_viewIds.empty()) return 0;
  // Returns the current id and then steps on: a block starting at 1000 gives 1000, then 1001, and
  // its end value is never handed out.
  return _viewIds.front().first++;
}

void ClientConnection::Push(Event event) {
  std::lock_guard lock(_mutex);
  _incoming.push_back(std::move(event));
}

DisconnectCause ClientConnection::CauseOf(uint32_t data) const {
  // Once the client has asked to leave, the end counts as its own request, whatever code came with
  // it.
  if (_disconnectRequested) return DisconnectCause::ClientRequest;
  switch (static_cast<DisconnectReason>(data)) {
    case DisconnectReason::MaxCcuReached:
      return DisconnectCause::MaxCcuReached;
    case DisconnectReason::ProtocolError:
      return DisconnectCause::ProtocolError;
    case DisconnectReason::ServerShutdown:
      return DisconnectCause::ServerShutdown;
    case DisconnectReason::VersionMismatch:
      return DisconnectCause::VersionMismatch;
    case DisconnectReason::HelloTimeout:
      return DisconnectCause::ProtocolError;
    case DisconnectReason::TooSlow:
      return DisconnectCause::ConnectionLost;
    case DisconnectReason::None:
      break;
  }
  // Reached for reason None and for codes this client doesn't know. A timeout also lands here,
  // since ENet reports it with data 0.
  return DisconnectCause::ConnectionLost;
}

void ClientConnection::OnPacket(uint8_t, const char* data, size_t size) {
  PacketReader reader(data, size);
  while (!reader.Done()) {
    Event event;
    std::string error;
    if (!reader.Next(&event.message, &error)) {
      engine::log::Warning("ClientConnection: malformed message from the server: {}", error);
      _disconnectRequested = true;
      // Messages decoded earlier from the same packet are already queued, so the main thread gets
      // them before this event.
      Push(Event{Event::Kind::Disconnected, {}, DisconnectCause::ProtocolError});
      _stop = true;
      return;
    }
    // View-id blocks are kept here, not in the paused queue, so that Instantiate works at once.
    if (const auto* block = std::get_if<msg::ViewIdBlock>(&event.message)) {
      std::lock_guard lock(_mutex);
      AddViewIdBlock(block->blockStart);
      continue;
    }
    if (const auto* joined = std::get_if<msg::JoinedRoom>(&event.message)) {
      // This lock must end before Push below, which takes the same non-recursive mutex.
      std::lock_guard lock(_mutex);
      // Ids of the previous room are dropped before the new block is added, and both happen before
      // the event is queued, so the ids are ready when the main thread sees the join.
      _viewIds.clear();
      AddViewIdBlock(joined->blockStart);
    } else if (std::holds_alternative<msg::LeftRoom>(event.message)) {
      std::lock_guard lock(_mutex);
      _viewIds.clear();
    }
    Push(std::move(event));
  }
}

void ClientConnection::AddViewIdBlock(int32_t start) {
  // Start must be positive because 0 means "no id left" in TakeViewId, and the upper bound keeps
  // start + kViewIdBlockSize from overflowing.
  if (start > 0 && start <= INT32_MAX - kViewIdBlockSize)
    _viewIds.emplace_back(start, start + kViewIdBlockSize);
}

void ClientConnection::SendQueued(ENetPeer* peer) {
  std::vector<std::pair<uint8_t, std::string>> outgoing;
  {
    std::lock_guard lock(_mutex);
    // Swapping keeps the lock short: Send on the main thread doesn't wait for the ENet calls
    // below.
    outgoing.swap(_outgoing);
  }
  // Everything queued since the last turn leaves in as few packets as the batch limits allow.
  std::string batch[kChannelCount];
  auto flush = [&](uint8_t channel) {
    if (batch[channel].empty()) return;
    // State packets go out unreliable, so a lost one isn't resent; the other channels are
    // delivered reliably.
    const enet_uint32 flags = channel == kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
    ENetPacket* packet = enet_packet_create(batch[channel].data(), batch[channel].size(), flags);
    // ENet owns the packet after a successful send; on failure it remains ours to free.
    if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
    batch[channel].clear();
  };
  for (auto& [channel, bytes] : outgoing) {
    const size_t cap = channel == kStateChannel ? kStateBatchBytes : kReliableBatchBytes;
    // With the state cap of 1200, messages of 500, 500 and 300 bytes leave as packets of 1000 and
    // 300. A message above the cap isn't split: it goes into an empty batch and is sent whole.
    if (batch[channel].size() + bytes.size() > cap) flush(channel);
    batch[channel] += bytes;
  }
  for (uint8_t channel = 0; channel < kChannelCount; ++channel) flush(channel);
}

void ClientConnection::Run() {
  auto failed = [this](DisconnectCause cause) { Push(Event{Event::Kind::Disconnected, {}, cause}); };
  if (!EnetRuntime::Ensure()) return failed(DisconnectCause::ConnectFailed);
  ENetHost* host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!host) return failed(DisconnectCause::ConnectFailed);
  host->maximumPacketSize = kMaxIncomingPacketBytes;
  ENetAddress address{};
  ENetPeer* peer = nullptr;
  if (enet_address_set_host(&address, _host.c_str()) == 0) {
    address.port = _port;
    peer = enet_host_connect(host, &address, kChannelCount, 0);
  }
  if (!peer) {
    enet_host_destroy(host);
    return failed(DisconnectCause::ConnectFailed);
  }
  // The 0 keeps ENet's default retry limit. With equal minimum and maximum, unacknowledged
  // reliable data ends the connection after about peerTimeoutMs, 10 s by default.
  enet_peer_timeout(peer, 0, _options.peerTimeoutMs, _options.peerTimeoutMs);

  bool connected = false;
  bool disconnecting = false;
  bool ended = false;
  const auto connectDeadline = Clock::now() + std::chrono::milliseconds(_options.connectTimeoutMs);
  auto disconnectDeadline = Clock::now();
  while (!_stop && !ended) {
    if (connected && !disconnecting) SendQueued(peer);
    if (_disconnectRequested && !disconnecting) {
      disconnecting = true;
      disconnectDeadline = Clock::now() + kDisconnectGrace;
      if (connected) {
        SendQueued(peer);  // what was sent before the request still leaves, then the disconnect
        // Lets ENet deliver the queued packets first. The disconnect event normally ends the loop;
        // if it doesn't come within kDisconnectGrace, the check at the loop's end does.
        enet_peer_disconnect_later(peer, 0);
      } else {
        // A reset raises no ENet event, so the Disconnected event has to be pushed by hand.
        enet_peer_reset(peer);
        failed(DisconnectCause::ClientRequest);
        ended = true;
        break;
      }
    }
    ENetEvent event;
    // This wait paces the loop, so queued messages leave after about serviceWaitMs at the latest
    // when the line is quiet.
    int result = enet_host_service(host, &event, _options.serviceWaitMs);
    while (result > 0 && !ended) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          connected = true;
          ENetPacket* packet = enet_packet_create(_hello.data(), _hello.size(), ENET_PACKET_FLAG_RELIABLE);
          // Sent here, before the loop comes round to SendQueued, so the hello precedes everything
          // queued while connecting.
          if (packet && enet_peer_send(peer, kReliableChannel, packet) != 0) enet_packet_destroy(packet);
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE:
          OnPacket(event.channelID, reinterpret_cast<const char*>(event.packet->data),
                   event.packet->dataLength);
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          // Before the connection is up, a nonzero code is a refusal with a reason, while 0 means
          // the server wasn't reached.
          failed(connected ? CauseOf(event.data)
                           : (event.data ? CauseOf(event.data) : DisconnectCause::ConnectFailed));
          ended = true;
          break;
        case ENET_EVENT_TYPE_NONE:
          break;
      }
      // Takes further events that are already waiting, without another wait.
      if (!ended && !_stop) result = enet_host_check_events(host, &event);
      // After a malformed message OnPacket has pushed its own Disconnected event, so the loop
      // leaves without a second one.
      if (_stop) break;
    }
    if (ended || _stop) break;
    if (!connected && Clock::now() > connectDeadline) {
      enet_peer_reset(peer);
      failed(DisconnectCause::ConnectFailed);
      ended = true;
    } else if (disconnecting && Clock::now() > disconnectDeadline) {
      enet_peer_reset(peer);
      failed(DisconnectCause::ClientRequest);
      ended = true;
    }
  }
  // Also reached after a malformed message. Where ended is set, the peer is already disconnected
  // or reset and needs no notice.
  if (!ended && connected) {
    // Destroyed without a Disconnect(): tell the server at once rather than let it time us out.
    enet_peer_disconnect_now(peer, 0);
  }
  enet_host_flush(host);
  // Frees the peer along with the host, so peer must not be used after this.
  enet_host_destroy(host);
}

}  // namespace realtime
