/*
 * Plays one scripted player as a state machine that advances inside Service. Start merely opens
 * the socket; Service then connects when its time comes, hands arriving packets to OnPacket, which
 * carries the room handshake to its end, and sends whatever is due. Against the bare relay the
 * connection alone makes a client ready. Passes and events carry their send time as the last
 * field, from which Count gets the latency on the receiving side. Nothing here locks, so one
 * thread must do all the servicing of a client.
 */
#include "bench/realtime_load/LoadClient.h"

#include <enet/enet.h>
#include <fmt/format.h>

#include "realtime/protocol/MessageCodec.h"

namespace realtime::load {
namespace {

std::string RoomName(int room) {
  return fmt::format("load-{}", room);
}

}  // namespace

LoadClient::LoadClient(int index, int room, bool leader, const LoadSettings* settings)
    : _index(index), _room(room), _leader(leader), _settings(settings) {}

LoadClient::~LoadClient() {
  // The peer lives inside the host, so the disconnect has to go out first. The pointer is null
  // once ENet has reported the loss.
  if (_peer) enet_peer_disconnect_now(_peer, 0);
  if (_host) enet_host_destroy(_host);
}

int LoadClient::Socket() const {
  return _host ? static_cast<int>(_host->socket) : -1;
}

int32_t LoadClient::Micros(Clock::time_point t) const {
  // The 32-bit result reaches a little over 35 minutes past the epoch.
  return static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(t - _settings->epoch).count());
}

bool LoadClient::Start(const ENetAddress& server) {
  _host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!_host) return false;
  // Only the pointer is kept, so the address must outlive the Service call that connects.
  _server = &server;
  // Spread the clients' sending over one period, as real players' frames are.
  const auto period = std::chrono::duration<double>(1.0 / _settings->statesPerSecond);
  // Since 37 and 100 share no factor, 100 consecutive indices get 100 different slots. At 20
  // states per second, index 3 gets slot 11 of a 50 ms period, which is 5.5 ms.
  _offset = std::chrono::duration_cast<Clock::duration>(period * ((_index * 37) % 100) / 100.0);
  _nextState = Clock::now() + _offset;
  _nextEvent = _nextState;
  return true;
}

void LoadClient::Send(uint8_t channel, const std::string& bytes, bool measuring, LoadStats* stats) {
  // A lost state pass is not resent, as the next one replaces it; events and room messages are
  // reliable.
  const enet_uint32 flags = channel == kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (enet_peer_send(_peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return;
  }
  // The handshake sends pass a null stats, which is allowed only with measuring false.
  if (measuring) stats->bytesSent += bytes.size();
}

void LoadClient::Service(Clock::time_point now, bool, LoadStats* stats) {
  if (!_host || _phase == Phase::Failed) return;
  if (!_connectSent) {
    if (now < _startAt) return;
    _connectSent = true;
    // The room number travels as the connect data, from which the bare relay forms its groups.
    _peer = enet_host_connect(_host, _server, kChannelCount, static_cast<enet_uint32>(_room));
    if (!_peer) {
      _phase = Phase::Failed;
      return;
    }
    enet_peer_timeout(_peer, 0, 10000, 10000);
  }
  const bool measuring = InWindow(Micros(now));
  // ENet keeps running totals, so the traffic of this call is the difference from here. Unsigned
  // subtraction stays right when a 32-bit total wraps. Each exit below has to call countWire.
  const uint32_t sentPackets = _host->totalSentPackets, sentData = _host->totalSentData;
  const uint32_t receivedPackets = _host->totalReceivedPackets, receivedData = _host->totalReceivedData;
  auto countWire = [&] {
    if (!measuring) return;
    stats->datagramsOut += _host->totalSentPackets - sentPackets;
    stats->wireBytesOut += _host->totalSentData - sentData;
    stats->datagramsIn += _host->totalReceivedPackets - receivedPackets;
    stats->wireBytesIn += _host->totalReceivedData - receivedData;
  };
  ENetEvent event;
  // One call does the socket work; the loop then takes events already queued without reading the
  // socket again.
  int result = enet_host_service(_host, &event, 0);
  while (result > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (_settings->bare) {
          _phase = Phase::Ready;
          _nextState = now + _offset;
          _nextEvent = _nextState;
        } else {
          _phase = Phase::Hello;
          Send(kReliableChannel,
               MessageCodec::Encode(msg::Hello{kProtocolVersion, "load", fmt::format("bot{}", _index)}),
               false, stats);
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (measuring) stats->bytesReceived += event.packet->dataLength;
        OnPacket(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength, measuring,
                 stats);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (_phase == Phase::Ready) {
          _lost = true;
          ++stats->lost;
        }
        // Failed is final: Service returns at once from now on, and the null peer keeps the
        // destructor from using it.
        _phase = Phase::Failed;
        _peer = nullptr;
        countWire();
        return;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    result = enet_host_check_events(_host, &event);
  }

  // A join needs the room to exist, so the others wait until their leader has set the room's flag.
  if (_phase == Phase::Joining && !_leader && now >= _nextJoinTry && (*_settings->roomReady)[_room]) {
    Send(kReliableChannel, MessageCodec::Encode(msg::JoinRoom{RoomName(_room)}), false, stats);
    _nextJoinTry = now + std::chrono::hours(1);  // until a failure asks for another try
  }
  if (_phase != Phase::Ready) {
    enet_host_flush(_host);
    countWire();
    return;
  }
  const auto statePeriod = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / _settings->statesPerSecond));
  if (now >= _nextState) {
    // A character pass: position, rotation, two flags, life and max life (x100), and the send time.
    const Value pass(Value::Array{Vector3{1.5f, 0, -3.25f}, Rotation{0, 0.7f, 0, 0.7f}, false, true,
                                  int32_t{8750}, int32_t{10000}, Micros(now)});
    Send(kStateChannel, MessageCodec::Encode(msg::SendState{_viewId, pass}), measuring, stats);
    if (measuring) ++stats->statesSent;
    _nextState += statePeriod;
    // Adding the period keeps the rate free of drift, while a client that fell behind skips the
    // missed sends instead of bursting: due at 100 ms, now 180 ms and a period of 50 ms give 230
    // ms.
    if (_nextState < now) _nextState = now + statePeriod;
  }
  if (_settings->eventsPerSecond > 0 && now >= _nextEvent) {
    const Value content(Value::Array{_viewId, Value::Byte(3), int32_t{1}, Micros(now)});  // a muzzle effect
    Send(kReliableChannel, MessageCodec::Encode(msg::RaiseEvent{100, content, ReceiverGroup::Others, 0}),
         measuring, stats);
    if (measuring) ++stats->eventsSent;
    _nextEvent += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / _settings->eventsPerSecond));
    if (_nextEvent < now) _nextEvent = now + statePeriod;
  }
  // Puts the queued packets on the wire now; otherwise they would wait for the next service call
  // and add to the latency.
  enet_host_flush(_host);
  countWire();
}

void LoadClient::OnPacket(const char* data, size_t size, bool, LoadStats* stats) {
  const auto now = Clock::now();
  PacketReader reader(data, size);
  std::string error;
  if (_settings->bare) {
    // The bare relay hands on the other clients' own bytes.
    std::variant<msg::SendState, msg::RaiseEvent> m;
    while (!reader.Done() && reader.Next(&m, &error)) {
      if (const auto* pass = std::get_if<msg::SendState>(&m)) Count(pass->state, true, now, stats);
      if (const auto* event = std::get_if<msg::RaiseEvent>(&m)) Count(event->content, false, now, stats);
    }
    return;
  }
  msg::ServerMessage m;
  while (!reader.Done() && reader.Next(&m, &error)) {
    if (std::holds_alternative<msg::Welcome>(m)) {
      _phase = Phase::Joining;
      if (_leader) {
        Send(kReliableChannel,
             MessageCodec::Encode(msg::CreateRoom{RoomName(_room), _settings->players, true, true, {}, {}}),
             false, nullptr);
      }
    } else if (const auto* joined = std::get_if<msg::JoinedRoom>(&m)) {
      // The first id of the block given to this player names its avatar here and its state passes
      // later.
      _viewId = joined->blockStart;
      Send(kReliableChannel,
           MessageCodec::Encode(msg::Instantiate{_viewId, "Avatars/Player0", Vector3{}, Rotation{}, Value()}),
           false, nullptr);
      _phase = Phase::Ready;
      // The join reply comes on a room tick; sending from that moment on would align every player with it.
      _nextState = now + _offset;
      _nextEvent = _nextState;
      if (_leader) (*_settings->roomReady)[_room] = true;
    } else if (std::holds_alternative<msg::JoinFailed>(m)) {
      _nextJoinTry = now + std::chrono::milliseconds(100);
    } else if (const auto* pass = std::get_if<msg::State>(&m)) {
      Count(pass->state, true, now, stats);
    } else if (const auto* event = std::get_if<msg::Event>(&m)) {
      Count(event->content, false, now, stats);
    }
  }
}

// Counted by when it was sent, so that a pass of the window that arrives after it still counts and one from
// before it does not.
void LoadClient::Count(const Value& payload, bool state, Clock::time_point now, LoadStats* stats) {
  const auto& fields = payload.AsArray();
  if (fields.empty() || !InWindow(fields.back().AsInt())) return;
  ++stats->messagesReceived;
  const int32_t latency = Micros(now) - fields.back().AsInt();
  if (state) {
    ++stats->statesReceived;
    // Sent at 1000000 and handled at 1003200 gives 3200 us. A negative difference is clamped
    // first, because the unsigned cast would make it huge.
    stats->stateLatencyUs.push_back(static_cast<uint32_t>(std::max(latency, 0)));
  } else {
    ++stats->eventsReceived;
    stats->eventLatencyUs.push_back(static_cast<uint32_t>(std::max(latency, 0)));
  }
}

}  // namespace realtime::load
