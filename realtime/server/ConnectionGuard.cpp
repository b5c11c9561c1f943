/*
 * Screens datagrams through ENet's intercept hook and keeps the numbers that decide whether
 * another connection attempt is let in. Inspect sorts a datagram by the peer id in its header: one
 * without a peer goes to AdmitConnect, one from a known peer has its commands walked. Admission
 * raises the pending counts, Resolved lowers them, and Recount rebuilds them from ENet's peer
 * table. The state has no lock, so the calls belong on the thread that services the host.
 */
#include "realtime/server/ConnectionGuard.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>

namespace realtime {
namespace {

// ENet's intercept callback has no user pointer; the guard of the host serviced on this thread.
thread_local ConnectionGuard* t_guard = nullptr;

// A return of 1 tells ENet that the datagram has been dealt with, so it is skipped; 0 lets ENet
// process it as usual.
int Intercept(ENetHost* host, ENetEvent*) {
  return t_guard && !t_guard->Inspect(host) ? 1 : 0;
}

// Copies the bytes because a field inside a datagram need not be aligned for direct access.
uint16_t Read16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return ENET_NET_TO_HOST_16(v);
}

uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return ENET_NET_TO_HOST_32(v);
}

bool IsHalfOpen(const ENetPeer& peer) {
  // Relies on the order of ENet's state enum, where the handshake states lie together between
  // disconnected and connected.
  return peer.state >= ENET_PEER_STATE_CONNECTING && peer.state <= ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

}  // namespace

void ConnectionGuard::Attach(ENetHost* host) {
  t_guard = this;
  host->intercept = &Intercept;
}

bool ConnectionGuard::Inspect(ENetHost* host) {
  const uint8_t* data = host->receivedData;
  const size_t size = host->receivedDataLength;
  if (size < sizeof(uint16_t)) return true;  // ENet drops it
  // One 16-bit field carries the flags in its top two bits, the session in the next two and the
  // peer id in the low twelve: 0x9005 means sent-time flag, session 1, peer 5.
  const uint16_t field = Read16(data);
  const uint16_t flags = field & ENET_PROTOCOL_HEADER_FLAG_MASK;
  const uint16_t session = (field & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
  const uint16_t peerId = field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  // A datagram for no peer yet can only open a connection.
  if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) return AdmitConnect(host->receivedAddress.host);
  if (peerId >= host->peerCount || (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)) return true;
  ENetPeer* peer = &host->peers[peerId];
  // Only a datagram that ENet would take as this peer's may mark it; anyone could forge the rest.
  if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE ||
      peer->address.host != host->receivedAddress.host || peer->address.port != host->receivedAddress.port ||
      session != peer->incomingSessionID) {
    return true;
  }
  const size_t header =
      (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(uint16_t);
  return InspectCommands(host, peer, data, size, header);
}

// ENet drops a fragment whose packet would exceed the size limit without telling the sender, whose reliable
// channel then waits forever for an acknowledgement; the sender is closed instead.
bool ConnectionGuard::InspectCommands(ENetHost* host, ENetPeer* peer, const uint8_t* data, size_t size,
                                      size_t offset) {
  // Stops when no whole command header is left. A datagram too short for any command passes
  // through to ENet untouched.
  while (offset + sizeof(ENetProtocolCommandHeader) <= size) {
    const uint8_t command = data[offset] & ENET_PROTOCOL_COMMAND_MASK;
    if (command >= ENET_PROTOCOL_COMMAND_COUNT) return true;
    const size_t commandSize = enet_protocol_command_size(command);
    if (commandSize == 0 || offset + commandSize > size) return true;
    const uint8_t* body = data + offset;
    size_t payload = 0;
    switch (command) {
      case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
        payload = Read16(body + offsetof(ENetProtocolSendReliable, dataLength));
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        payload = Read16(body + offsetof(ENetProtocolSendUnreliable, dataLength));
        break;
      case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        payload = Read16(body + offsetof(ENetProtocolSendUnsequenced, dataLength));
        break;
      case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
      case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        payload = Read16(body + offsetof(ENetProtocolSendFragment, dataLength));
        if (Read32(body + offsetof(ENetProtocolSendFragment, totalLength)) > host->maximumPacketSize) {
          // Many fragments of one packet may arrive before the list is collected, so the peer is
          // entered once.
          if (std::find(_oversized.begin(), _oversized.end(), peer) == _oversized.end())
            _oversized.push_back(peer);
          return false;
        }
        break;
      default:
        break;
    }
    // The data follows the fixed part of the command: a reliable send of 100 bytes moves the
    // offset by 6 + 100 to the next command.
    offset += commandSize + payload;
  }
  return true;
}

// Raises the counts for each datagram let in, before ENet has made a peer of it. They are thus an
// estimate between two calls of Recount, which sets them to what the peer table shows.
bool ConnectionGuard::AdmitConnect(uint32_t address) {
  int& pending = _pending[address];
  if (pending >= _perAddress || _pendingTotal >= _total) {
    ++_ignored;
    return false;
  }
  ++pending;
  ++_pendingTotal;
  return true;
}

void ConnectionGuard::Resolved(uint32_t address) {
  auto it = _pending.find(address);
  // The entry may be gone because a recount happened in between; ignoring that keeps the total
  // from falling below the sum of the entries.
  if (it == _pending.end() || it->second <= 0) return;
  --_pendingTotal;
  if (--it->second == 0) _pending.erase(it);
}

// Counts two kinds of peers: those in ENet's handshake, and connected ones that awaitingHello
// reports. Connected peers have no deadline here; the caller has to time them out.
void ConnectionGuard::Recount(ENetHost* host, Clock::time_point now, bool (*awaitingHello)(const ENetPeer*)) {
  _pending.clear();
  _pendingTotal = 0;
  _halfOpen.resize(host->peerCount);
  for (size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer& peer = host->peers[i];
    if (IsHalfOpen(peer)) {
      HalfOpen& seen = _halfOpen[i];
      // ENet reuses peer slots, so a different connect id means a new attempt and restarts the
      // clock. Time runs from the first recount that saw the attempt, so it may last up to about
      // one recount interval longer than the handshake time.
      if (seen.connectId != peer.connectID || seen.since == Clock::time_point{}) {
        seen = {peer.connectID, now};
      } else if (now - seen.since > _handshake) {
        enet_peer_reset(&peer);  // no event follows: the attempt never became a connection
        seen = {};
        continue;
      }
    } else if (!(peer.state == ENET_PEER_STATE_CONNECTED && awaitingHello(&peer))) {
      continue;
    }
    ++_pending[peer.address.host];
    ++_pendingTotal;
  }
}

std::vector<ENetPeer*> ConnectionGuard::TakeOversized() {
  std::vector<ENetPeer*> out;
  // The swap empties the list, so a peer is handed out once per entry. The pointers refer to
  // ENet's slots and should be used before the host is serviced again.
  out.swap(_oversized);
  return out;
}

}  // namespace realtime
