/*
 * Runs the realtime server: one thread owns the ENet host, the sessions and the rooms, so these
 * need no locks; the running flag and the published statistics are what it shares with others.
 * Each turn of Loop services the network, passes events to the On... methods, flushes replies,
 * runs due room ticks and now and then does housekeeping. Received packets are decoded into
 * messages, and HandleMessage sends each to the On overload for its type. A handler returns false
 * only for a protocol fault, which closes the connection; an ordinary refusal is a reply.
 */
#include "realtime/server/RealtimeServer.h"

#include <enet/enet.h>
#include <fmt/format.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "realtime/protocol/EnetRuntime.h"
#include "realtime/protocol/PacketReader.h"

namespace realtime {
namespace {

constexpr auto kHousekeepingPeriod = std::chrono::milliseconds(100);
constexpr int kBusyTurnEvents = 32;
constexpr int kRefusalMargin =
    64;  // ENet peers beyond the user limit, so that a refusal can still be delivered
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// Room ticks are spread over the period by the golden ratio, so that any number of rooms shares it evenly.
constexpr double kTickSpread = 0.6180339887498949;

// Lets a handler set the fault text and fail in one return statement; OnReceive then closes the
// connection with that text.
bool Fault(std::string* fault, const char* why) {
  *fault = why;
  return false;
}

bool AwaitingHello(const ENetPeer* peer) {
  const auto* session = static_cast<const Session*>(peer->data);
  return session && !session->welcomed;
}

// The room a create describes is one the random join would have taken.
bool OffersWhatWasAsked(const msg::CreateRoom& create, const Session::FailedRandomJoin& join) {
  // A limit of 0 in the join means that it set no wish for the number of players.
  if (join.maxPlayers != 0 && join.maxPlayers != create.maxPlayers) return false;
  for (const auto& [key, value] : join.expected) {
    auto it = create.properties.find(key);
    // Each expected property must be present and equal, while extra ones in the create do not
    // matter: a join expecting map = 2 is met by a create with map = 2 and mode = 1.
    if (it == create.properties.end() || !(it->second == value)) return false;
  }
  return true;
}

}  // namespace

RealtimeServer::RealtimeServer(RealtimeServerOptions options) : _options(std::move(options)) {}

// The thread uses this object, and destroying a std::thread that is still joinable would end the
// program.
RealtimeServer::~RealtimeServer() {
  Stop();
}

// Checks the options and opens the socket on the calling thread, so that failures can be returned
// to the caller. Once the thread starts, the host belongs to Loop, which also destroys it.
bool RealtimeServer::Start(std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (_host) return fail("already started");
  if (_options.maxCcu < 1 || _options.maxCcu > kMaxCcuLimit)
    return fail(fmt::format("max ccu must be between 1 and {}", kMaxCcuLimit));
  if (_options.tickRate < kMinTickRate || _options.tickRate > kMaxTickRate)
    return fail(fmt::format("tick rate must be between {} and {}", kMinTickRate, kMaxTickRate));
  if (_options.pendingPerAddress < 1 || _options.pendingTotal < _options.pendingPerAddress)
    return fail("pending connections: at least 1 per address, and no fewer in all than per address");
  if (!EnetRuntime::Ensure()) return fail("ENet could not be initialised");
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, _options.host.c_str()) != 0)
    return fail(fmt::format("'{}' is not an IPv4 address", _options.host));
  address.port = _options.port;
  // Slots for the users, the refusals and the attempts still in their handshake, within ENet's peer id range.
  const size_t slots =
      std::min<size_t>(ENET_PROTOCOL_MAXIMUM_PEER_ID,
                       static_cast<size_t>(_options.maxCcu + kRefusalMargin + _options.pendingTotal));
  // The two zeros leave incoming and outgoing bandwidth unlimited.
  _host = enet_host_create(&address, slots, kChannelCount, 0, 0);
  if (!_host)
    return fail(fmt::format("cannot listen on {}:{} (address in use?)", _options.host, _options.port));
  // One counter per peer slot. Sessions are given the address of their element, so the vector must
  // not be resized while any session lives.
  _unacknowledged.assign(slots, 0);
  _guard = ConnectionGuard(_options.pendingPerAddress, _options.pendingTotal,
                           std::chrono::milliseconds(_options.handshakeTimeoutMs));
  _host->maximumPacketSize = kMaxPacketBytes;
  // Bounds the received data that ENet may hold for one peer before it is delivered.
  _host->maximumWaitingData = 4 * kMaxPacketBytes;
  enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
  enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
  ENetAddress bound{};
  // Asks the socket for its real port, because with a configured port of 0 the system chooses one.
  enet_socket_get_address(_host->socket, &bound);
  _port = bound.port;
  // Must be set before the thread starts, or Loop could find it false and end at once.
  _running = true;
  _thread = std::thread([this] {
    pthread_setname_np(pthread_self(), "rt-server");
    Loop();
  });
  return true;
}

// Loop sees the flag at the start of its next turn, so the join may wait for a service call or a
// pause to finish. After it the sessions and the host are gone. A second call finds nothing to
// join.
void RealtimeServer::Stop() {
  _running = false;
  if (_thread.joinable()) _thread.join();
}

// Returns the copy that housekeeping last published, so the numbers can lag behind the loop by
// about one housekeeping period.
RealtimeServerStats RealtimeServer::Stats() const {
  std::lock_guard lock(_statsMutex);
  return _stats;
}

void RealtimeServer::Loop() {
  // Done here and not in Start, because the guard is found through a thread-local pointer and must
  // be attached on the servicing thread.
  _guard.Attach(_host);
  auto nextHousekeeping = Session::Clock::now();
  auto nextTick = nextHousekeeping + kHousekeepingPeriod;
  auto lastService = Session::Clock::time_point{};
  int lastEvents = 0;
  while (_running) {
    // Each service call walks every ENet peer slot twice, however little arrived: after a turn with little
    // input a short pause lets the socket gather more datagrams per walk; a busy turn goes on at once.
    const auto pauseEnd = lastService + std::chrono::microseconds(_options.servicePauseUs);
    // The pause is skipped when it would reach the next tick or housekeeping time, so gathering
    // datagrams does not delay a room.
    if (lastEvents < kBusyTurnEvents && pauseEnd < nextTick && Session::Clock::now() < pauseEnd)
      std::this_thread::sleep_until(pauseEnd);
    lastService = Session::Clock::now();
    lastEvents = 0;
    ENetEvent event;
    const auto untilTick =
        std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Session::Clock::now()).count();
    // An overdue tick gives a negative time, which becomes a wait of 0. The conversion to
    // milliseconds rounds down, so with 3.7 ms left the call waits at most 3 and does not sleep
    // past the tick.
    const auto wait = static_cast<uint32_t>(std::clamp<int64_t>(untilTick, 0, _options.serviceWaitMs));
    int result = enet_host_service(_host, &event, wait);
    ++_loopStats.serviceCalls;
    while (result > 0) {
      ++lastEvents;
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          OnConnect(event.peer);
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          OnReceive(event.peer, event.channelID, reinterpret_cast<const char*>(event.packet->data),
                    event.packet->dataLength);
          // A received packet belongs to the receiver. It is freed only after OnReceive, which
          // reads straight from its bytes.
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          OnDisconnect(event.peer);
          break;
        case ENET_EVENT_TYPE_NONE:
          break;
      }
      // Takes further events that are already queued, without reading the socket again.
      result = enet_host_check_events(_host, &event);
    }
    if (result < 0) engine::log::Warning("RealtimeServer: network error while servicing the host");
    // Comes after the events are drained, so a peer whose connect event was waiting has its
    // session by now and can be told the reason.
    CloseOversized();
    // Replies outside rooms (welcome, matchmaking) leave at once; rooms send on their ticks. Either way ENet
    // puts them on the wire at the next service call.
    FlushOutsideRooms();
    const auto now = Session::Clock::now();
    nextTick = RunTicks(now);
    if (now >= nextHousekeeping) {
      Housekeeping();
      nextHousekeeping = now + kHousekeepingPeriod;
    }
    // Keeps the loop waking for housekeeping even when no room has a tick due before it.
    nextTick = std::min(nextTick, nextHousekeeping);
  }
  // The order matters: the disconnects are queued first, then flushed because no service call
  // follows. The sessions go before the host, since they refer to its peers, and clearing _host is
  // what lets Start run again.
  for (auto& [id, session] : _sessions)
    enet_peer_disconnect(session->Peer(), static_cast<uint32_t>(DisconnectReason::ServerShutdown));
  enet_host_flush(_host);
  _sessions.clear();
  enet_host_destroy(_host);
  _host = nullptr;
  engine::log::Info("RealtimeServer: stopped");
}

// Queues the room by its serial and not by its pointer, because the room may close before the tick
// is due.
void RealtimeServer::ScheduleTick(Room* room, Session::Clock::time_point now, bool first) {
  const auto period = std::chrono::duration_cast<Session::Clock::duration>(
      std::chrono::duration<double>(1.0 / room->TickRate()));
  auto at = now + period;
  if (first) {
    double phase = static_cast<double>(room->Serial()) * kTickSpread;
    // Keeps only the fraction. Serial 3 gives 1.854, so the phase is 0.854, and at 20 ticks a
    // second the first tick comes about 42.7 ms from now.
    phase -= static_cast<double>(static_cast<uint64_t>(phase));
    at = now + std::chrono::duration_cast<Session::Clock::duration>(period * phase);
  }
  _ticks.push(TickDue{at, room->Serial()});
}

// Runs the ticks that are due and returns when the next one is. A room is queued again at a time
// later than now, so it ticks at most once per call and the loop ends.
Session::Clock::time_point RealtimeServer::RunTicks(Session::Clock::time_point now) {
  while (!_ticks.empty() && _ticks.top().at <= now) {
    const TickDue due = _ticks.top();
    _ticks.pop();
    Room* room = _rooms.BySerial(due.room);
    if (!room) continue;  // closed since
    room->Tick();
    ++_loopStats.ticks;
    // Keep the room's phase; a loop that fell more than a period behind starts afresh from now.
    const auto period = std::chrono::duration_cast<Session::Clock::duration>(
        std::chrono::duration<double>(1.0 / room->TickRate()));
    // With a period of 50 ms, a tick due at 100 and run at 120 is followed by one at 150. If it
    // ran only at 170, then 150 is already past and the next is at 220, so missed ticks are not
    // made up in a burst.
    _ticks.push(TickDue{due.at + period > now ? due.at + period : now + period, due.room});
  }
  return _ticks.empty() ? now + kHousekeepingPeriod : _ticks.top().at;
}

void RealtimeServer::FlushOutsideRooms() {
  for (uint32_t id : _flushQueue) {
    // The queue holds ids, because a session may have ended since it asked for a flush.
    auto it = _sessions.find(id);
    if (it != _sessions.end()) it->second->Flush();
  }
  _flushQueue.clear();
}

void RealtimeServer::CloseOversized() {
  for (ENetPeer* peer : _guard.TakeOversized()) {
    if (auto* session = static_cast<Session*>(peer->data)) {
      Close(*session, DisconnectReason::ProtocolError, "packet over the size limit");
    } else {
      // Without a session there is nothing to close in an orderly way; the reset frees the slot at
      // once and raises no event.
      enet_peer_reset(peer);
    }
  }
}

void RealtimeServer::OnConnect(ENetPeer* peer) {
  // Sessions have their own ids because ENet reuses peer slots; an old id left in a queue then
  // cannot reach a later connection in the same slot.
  const uint32_t id = _nextSessionId++;
  const auto now = Session::Clock::now();
  // The pointer difference is the peer's slot number, which selects its counter of unacknowledged
  // bytes.
  auto session = std::make_unique<Session>(
      id, peer, now, &_counters, &_flushQueue, &_unacknowledged[static_cast<size_t>(peer - _host->peers)],
      TokenBucket(_options.writesPerSecond, _options.writeBurst, now),
      TokenBucket(_options.refusalsPerSecond, _options.refusalBurst, now));
  // A plain pointer for quick lookup; _sessions owns the object. OnDisconnect must clear it before
  // the session is erased.
  peer->data = session.get();
  // The 0 keeps ENet's default retry limit. With equal minimum and maximum, a peer that leaves
  // reliable data unacknowledged is dropped once that time has passed.
  enet_peer_timeout(peer, 0, _options.peerTimeoutMs, _options.peerTimeoutMs);
  _sessions.emplace(id, std::move(session));
  // Appended in order of connection, which lets Housekeeping stop at the first entry that is still
  // within its time.
  _awaitingHello.push_back(id);
}

// Decodes and handles the messages of one packet in order. Messages before a malformed one have
// already taken effect when the connection is closed.
void RealtimeServer::OnReceive(ENetPeer* peer, uint8_t channel, const char* data, size_t size) {
  auto* session = static_cast<Session*>(peer->data);
  // After Close a session lives on until ENet reports the disconnect; packets that arrive in that
  // time are ignored.
  if (!session || session->closing) return;
  _loopStats.bytesIn += size;
  if (channel == kStateChannel && size > kMaxStatePacketBytes) {
    Close(*session, DisconnectReason::ProtocolError, "state packet too large");
    return;
  }
  PacketReader reader(data, size);
  msg::ClientMessage message;
  // A handler may close the session itself, as a hello with the wrong version does, and the rest
  // of the packet is then dropped.
  while (!reader.Done() && !session->closing) {
    std::string error;
    if (!reader.Next(&message, &error)) {
      Close(*session, DisconnectReason::ProtocolError, "malformed message: " + error);
      return;
    }
    ++_loopStats.messagesIn;
    if (channel == kStateChannel && !std::holds_alternative<msg::SendState>(message)) {
      Close(*session, DisconnectReason::ProtocolError, "operation on the state channel");
      return;
    }
    std::string fault;
    if (!HandleMessage(*session, message, &fault)) {
      Close(*session, DisconnectReason::ProtocolError, fault);
      return;
    }
  }
}

// The one place where a running loop erases a session. Leaving the room comes first, while the
// session object still exists.
void RealtimeServer::OnDisconnect(ENetPeer* peer) {
  auto* session = static_cast<Session*>(peer->data);
  if (!session) return;
  peer->data = nullptr;
  if (session->room) LeaveRoom(*session);
  // A session is counted either among the welcomed or among the guard's pending attempts, and the
  // hello moves it from one to the other, so just one of the two is given back.
  if (session->welcomed) {
    --_welcomed;
  } else {
    _guard.Resolved(peer->address.host);
  }
  _sessions.erase(session->Id());
}

bool RealtimeServer::HandleMessage(Session& s, msg::ClientMessage& m, std::string* fault) {
  if (!s.welcomed && !std::holds_alternative<msg::Hello>(m)) return Fault(fault, "operation before hello");
  if (s.room) {
    // Op::Hello serves here as the mark for messages without a write budget, so SendState, joins
    // and leaves pass without taking a token.
    const Op op = std::holds_alternative<msg::RaiseEvent>(m)            ? Op::RaiseEvent
                  : std::holds_alternative<msg::SetRoomProperties>(m)   ? Op::SetRoomProperties
                  : std::holds_alternative<msg::SetPlayerProperties>(m) ? Op::SetPlayerProperties
                                                                        : Op::Hello;
    // Returns true although the message is dropped: writing too fast costs the write, not the
    // connection.
    if (op != Op::Hello && !AllowWrite(s, op)) return true;
  }
  return std::visit([&](auto& message) { return On(s, message, fault); }, m);
}

bool RealtimeServer::On(Session& s, msg::Hello& m, std::string* fault) {
  if (s.welcomed) return Fault(fault, "second hello");
  if (m.protocolVersion != kProtocolVersion) {
    // Close has already given the specific reason, so the handler returns true and does not report
    // a protocol fault as well.
    Close(s, DisconnectReason::VersionMismatch, fmt::format("protocol version {}", m.protocolVersion));
    return true;
  }
  // The client is told of the full server through the disconnect reason. This does not go through
  // Close, so it is logged as a limit reached and not as a faulty connection.
  if (_welcomed >= _options.maxCcu) {
    engine::log::Warning("RealtimeServer: user limit of {} reached, refusing a connection", _options.maxCcu);
    s.closing = true;
    enet_peer_disconnect(s.Peer(), static_cast<uint32_t>(DisconnectReason::MaxCcuReached));
    return true;
  }
  s.welcomed = true;
  ++_welcomed;
  // From here the user limit counts this connection, so its pending slot is free for another
  // attempt from the same address.
  _guard.Resolved(s.Peer()->address.host);
  s.version = std::move(m.versionText);
  s.nickname = std::move(m.nickname);
  s.Send(kReliableChannel, msg::Welcome{});
  return true;
}

bool RealtimeServer::On(Session& s, msg::SetNickname& m, std::string*) {
  s.nickname = std::move(m.nickname);
  return true;
}

bool RealtimeServer::On(Session& s, msg::JoinRandom& m, std::string*) {
  s.failedRandomJoin.reset();  // remembered only until the next matchmaking step
  if (s.room) return JoinFailed(s, JoinKind::Random, JoinError::AlreadyInRoom, "already in a room");
  Room* room = _rooms.FindRandom(s.version, m.expected, m.maxPlayers);
  if (!room) {
    // Kept so that a create sent next can be compared with this request. The expected properties
    // may be moved now because the search is over.
    s.failedRandomJoin = Session::FailedRandomJoin{std::move(m.expected), m.maxPlayers};
    return JoinFailed(s, JoinKind::Random, JoinError::NoMatchFound, "no match found");
  }
  EnterRoom(s, room);
  return true;
}

// Two players who start together both fail their random join before either has a room, and both then
// create. An unnamed, open, visible create of the kind of room a failed random join just asked for therefore
// stands in for that join first: a matching room that appeared meanwhile is joined (the reply is the same
// join reply a create gets), so the two meet instead of waiting alone in two rooms.
bool RealtimeServer::On(Session& s, msg::CreateRoom& m, std::string*) {
  // Taken and cleared in one step, so a failed join can influence only the very next create,
  // whatever becomes of that.
  const auto failedRandomJoin = std::exchange(s.failedRandomJoin, std::nullopt);
  if (s.room) return JoinFailed(s, JoinKind::Create, JoinError::AlreadyInRoom, "already in a room");
  if (failedRandomJoin && m.name.empty() && m.open && m.visible && OffersWhatWasAsked(m, *failedRandomJoin)) {
    if (Room* room = _rooms.FindRandom(s.version, failedRandomJoin->expected, failedRandomJoin->maxPlayers)) {
      engine::log::Info(
          "RealtimeServer: connection {} creates a room right after a failed random join; it "
          "joins room {}, which appeared meanwhile",
          s.Id(), room->Name());
      EnterRoom(s, room);
      return true;
    }
  }
  if (m.maxPlayers < 0 || m.maxPlayers > kMaxPlayersPerRoom || m.properties.size() > kMaxRoomProperties)
    return JoinFailed(s, JoinKind::Create, JoinError::InvalidOptions, "invalid room options");
  RoomOptions options{m.maxPlayers,           m.open,           m.visible, std::move(m.properties),
                      std::move(m.lobbyKeys), _options.tickRate};
  JoinError error = JoinError::NameTaken;
  Room* room = _rooms.Create(s.version, std::move(m.name), std::move(options), &error);
  if (!room) return JoinFailed(s, JoinKind::Create, error, "a room of that name exists");
  // Starts the room's ticks, which RunTicks then keeps going until the serial no longer finds a
  // room.
  ScheduleTick(room, Session::Clock::now(), true);
  EnterRoom(s, room);
  return true;
}

bool RealtimeServer::On(Session& s, msg::JoinRoom& m, std::string*) {
  s.failedRandomJoin.reset();
  if (s.room) return JoinFailed(s, JoinKind::ByName, JoinError::AlreadyInRoom, "already in a room");
  Room* room = _rooms.Find(s.version, m.name);
  // The checks go from missing to closed to full, so the client gets the first reason that
  // applies; a room both closed and full is reported as closed.
  if (!room) return JoinFailed(s, JoinKind::ByName, JoinError::RoomNotFound, "no room of that name");
  if (!room->IsOpen()) return JoinFailed(s, JoinKind::ByName, JoinError::RoomClosed, "the room is closed");
  if (room->IsFull()) return JoinFailed(s, JoinKind::ByName, JoinError::RoomFull, "the room is full");
  EnterRoom(s, room);
  return true;
}

bool RealtimeServer::On(Session& s, msg::LeaveRoom&, std::string*) {
  s.failedRandomJoin.reset();
  if (s.room) LeaveRoom(s);
  // Sent even if the session was in no room, so a client waiting for the reply gets one either
  // way.
  s.Send(kReliableChannel, msg::LeftRoom{});
  return true;
}

// Returns true so that handlers can end with it: a join that fails is a normal answer and the
// connection stays open.
bool RealtimeServer::JoinFailed(Session& s, JoinKind kind, JoinError code, const char* text) {
  s.Send(kReliableChannel, msg::JoinFailed{kind, static_cast<int32_t>(code), text});
  return true;
}

void RealtimeServer::EnterRoom(Session& s, Room* room) {
  room->Join(s);
}

void RealtimeServer::LeaveRoom(Session& s) {
  // Held in a local because the room is still needed after Leave. CloseIfEmpty may end the room,
  // so the pointer must not be used after it.
  Room* room = s.room;
  room->Leave(s);
  _rooms.CloseIfEmpty(room);
}

// The first reason wins, as later calls return at once. The session leaves its room immediately,
// so the other players need not wait for the disconnect to complete, but the object stays in
// _sessions until OnDisconnect.
void RealtimeServer::Close(Session& s, DisconnectReason reason, const std::string& why) {
  if (s.closing) return;
  engine::log::Warning("RealtimeServer: closing connection {} (actor {}): {}", s.Id(), s.actor, why);
  if (reason == DisconnectReason::ProtocolError) ++_loopStats.faults;
  if (s.room) LeaveRoom(s);
  s.closing = true;
  enet_peer_disconnect(s.Peer(), static_cast<uint32_t>(reason));
}

// Uses two budgets: one for the writes, and one for the replies that refuse them. When both are
// used up the write is dropped without a reply, so a flood of writes does not cause an equal flood
// of refusals.
bool RealtimeServer::AllowWrite(Session& s, Op op) {
  const auto now = Session::Clock::now();
  if (s.writes.Take(now)) return true;
  if (s.refusals.Take(now)) {
    ++_loopStats.refusedWrites;
    s.Send(kReliableChannel, msg::Refused{op, s.actor, "too many events and property writes", Value()});
  } else {
    ++_loopStats.droppedWrites;
  }
  return false;
}

// Touches only the peers that have not said hello yet (oldest first) and the sessions, never ENet's queues.
void RealtimeServer::Housekeeping() {
  const auto now = Session::Clock::now();
  const auto limit = std::chrono::milliseconds(_options.helloTimeoutMs);
  while (!_awaitingHello.empty()) {
    auto it = _sessions.find(_awaitingHello.front());
    // Entries whose session is gone, welcomed or closing need no deadline and are simply removed.
    if (it != _sessions.end() && !it->second->welcomed && !it->second->closing) {
      // The entries behind this one connected later, so none of them can be over the limit either.
      if (now - it->second->ConnectedAt() <= limit) break;
      Close(*it->second, DisconnectReason::HelloTimeout, "no hello in time");
    }
    _awaitingHello.pop_front();
  }
  // Calling Close inside this loop is possible because it does not erase from _sessions; that
  // happens when ENet reports the disconnect.
  for (auto& [id, session] : _sessions) {
    if (!session->closing && session->UnacknowledgedBytes() > static_cast<int64_t>(kMaxPendingBytesPerPeer))
      Close(*session, DisconnectReason::TooSlow, "too much undelivered data");
  }
  // Runs after the closings above, so peers that have just been told to disconnect are no longer
  // in the connected state and do not take up pending slots.
  _guard.Recount(_host, now, &AwaitingHello);
  PublishStats();
}

void RealtimeServer::PublishStats() {
  // Starts from the loop's own counters and adds the values kept elsewhere.
  RealtimeServerStats stats = _loopStats;
  stats.messagesOut = _counters.messagesOut;
  stats.packetsOut = _counters.packetsOut;
  stats.bytesOut = _counters.bytesOut;
  stats.statesSuperseded = _counters.statesSuperseded;
  stats.users = _welcomed;
  stats.rooms = static_cast<int>(_rooms.Count());
  stats.ignoredConnects = _guard.Ignored();
  timespec cpu{};
  // Measures the CPU time of the calling thread, so this has to run on the loop's thread; 2 s and
  // 500000000 ns become 2.5.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  stats.loopCpuSeconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) / 1e9;
  // The lock is taken only for the final copy, so a caller of Stats holds up the loop for no
  // longer than one copy.
  std::lock_guard lock(_statsMutex);
  _stats = stats;
}

}  // namespace realtime
