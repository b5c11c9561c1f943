#include "realtime/server/Session.h"

namespace realtime {
namespace {

// Reliable batches may span several datagrams (ENet fragments them); state batches stay within one datagram
// so that losing one fragment never drops a whole batch.
constexpr size_t kReliableBatchBytes = 16 * 1024;
constexpr size_t kStateBatchBytes = 1200;

}  // namespace

Session::Session(uint32_t id, ENetPeer* peer, Clock::time_point connectedAt, SessionCounters* counters)
    : _id(id), _peer(peer), _connectedAt(connectedAt), _counters(counters) {}

void Session::SendEncoded(uint8_t channel, const std::string& encoded) {
  if (closing || channel >= kChannelCount) return;
  const size_t cap = channel == kStateChannel ? kStateBatchBytes : kReliableBatchBytes;
  if (!_batch[channel].empty() && _batch[channel].size() + encoded.size() > cap) SendBatch(channel);
  _batch[channel] += encoded;
  ++_counters->messagesOut;
}

void Session::Flush() {
  for (uint8_t channel = 0; channel < kChannelCount; ++channel) {
    if (!_batch[channel].empty()) SendBatch(channel);
  }
}

void Session::SendBatch(uint8_t channel) {
  std::string& batch = _batch[channel];
  const enet_uint32 flags = channel == kStateChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* packet = enet_packet_create(batch.data(), batch.size(), flags);
  if (packet && enet_peer_send(_peer, channel, packet) == 0) {
    ++_counters->packetsOut;
    _counters->bytesOut += batch.size();
  } else if (packet) {
    enet_packet_destroy(packet);
  }
  batch.clear();
}

}  // namespace realtime
