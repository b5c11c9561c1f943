#include "realtime/server/Session.h"

namespace realtime {
namespace {

// Reliable batches may span several datagrams (ENet fragments them); state batches stay within one datagram
// so that losing one fragment never drops a whole batch (and ENet would send a larger one reliably).
constexpr size_t kReliableBatchBytes = 16 * 1024;
constexpr size_t kStateBatchBytes = 1100;

}  // namespace

Session::Session(uint32_t id, ENetPeer* peer, Clock::time_point connectedAt, SessionCounters* counters,
                 std::vector<uint32_t>* flushQueue, int64_t* unacknowledged, TokenBucket writesLimit,
                 TokenBucket refusalsLimit)
    : writes(writesLimit),
      refusals(refusalsLimit),
      _id(id),
      _peer(peer),
      _connectedAt(connectedAt),
      _counters(counters),
      _flushQueue(flushQueue),
      _unacknowledged(unacknowledged) {}

void Session::SendEncoded(uint8_t channel, const std::string& encoded) {
  if (closing || channel >= kChannelCount) return;
  const size_t cap = channel == kStateChannel ? kStateBatchBytes : kReliableBatchBytes;
  if (!_batch[channel].empty() && _batch[channel].size() + encoded.size() > cap) SendBatch(channel);
  _batch[channel] += encoded;
  ++_counters->messagesOut;
  if (!room && !_queuedForFlush) {
    _queuedForFlush = true;
    _flushQueue->push_back(_id);
  }
}

void Session::Flush() {
  _queuedForFlush = false;
  for (uint8_t channel = 0; channel < kChannelCount; ++channel) {
    if (!_batch[channel].empty()) SendBatch(channel);
  }
}

void Session::PacketFreed(ENetPacket* packet) {
  *static_cast<int64_t*>(packet->userData) -= static_cast<int64_t>(packet->dataLength);
}

void Session::SendBatch(uint8_t channel) {
  std::string& batch = _batch[channel];
  // States are merged per view and carry their own sequence numbers, so a late datagram is still worth
  // reading: ENet must not drop it for being older than the last one on the channel.
  const bool state = channel == kStateChannel;
  const enet_uint32 flags = state ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* packet = enet_packet_create(batch.data(), batch.size(), flags);
  if (packet && !state) {
    packet->userData = _unacknowledged;
    packet->freeCallback = &Session::PacketFreed;
    *_unacknowledged += static_cast<int64_t>(batch.size());
  }
  if (packet && enet_peer_send(_peer, channel, packet) == 0) {
    ++_counters->packetsOut;
    _counters->bytesOut += batch.size();
  } else if (packet) {
    enet_packet_destroy(packet);
  }
  batch.clear();
}

}  // namespace realtime
