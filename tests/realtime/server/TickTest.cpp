// Tick-aligned sending against a running server: states merged per view into one snapshot per tick, states
// that survive reordered datagrams, and reliable events in order across ticks.

#include <gtest/gtest.h>

#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "realtime/protocol/MessageCodec.h"
#include "tests/realtime/client/RecordingClient.h"
#include "tests/realtime/client/ServerFixture.h"
#include "tests/realtime/server/RawPeer.h"

namespace realtime::test {
namespace {

// A raw peer in room "tick" that owns two views, so that a test controls exactly what one packet carries.
struct Writer {
  explicit Writer(uint16_t port) : peer(port) {}
  // Returns once both Instantiate messages are sent, not when others have seen them; a reader must
  // wait for the views itself. With `create` false the room has to exist already.
  bool Join(bool create) {
    peer.Send(msg::Hello{kProtocolVersion, "1.0", "writer"});
    if (create) {
      peer.Send(msg::CreateRoom{"tick", 0, true, true, {}, {}});
    } else {
      peer.Send(msg::JoinRoom{"tick"});
    }
    msg::JoinedRoom joined;
    if (!peer.WaitFor(&joined)) return false;
    // The server assigns the block of ids, so the two views take its first two instead of fixed
    // numbers.
    viewA = joined.blockStart;
    viewB = joined.blockStart + 1;
    peer.Send(msg::Instantiate{viewA, "A", {}, {}, Value()});
    peer.Send(msg::Instantiate{viewB, "B", {}, {}, Value()});
    return true;
  }
  // One state-channel packet holding these passes, in order.
  void SendStates(std::initializer_list<std::pair<int32_t, int32_t>> passes) {
    // Encode appends, so several messages share one buffer and travel as a single ENet packet.
    std::string packet;
    for (const auto& [view, value] : passes)
      MessageCodec::Encode(msg::SendState{view, Value(value)}, &packet);
    peer.SendBytes(kStateChannel, packet);
  }
  RawPeer peer;
  int32_t viewA = 0, viewB = 0;
};

// The states a raw receiver got for one view, as (seq, value), in arrival order.
std::vector<std::pair<int32_t, int32_t>> StatesOf(const RawPeer& peer, int32_t view) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const Message& m : peer.received) {
    // The size check comes before the arguments are indexed: 0 is the view, 1 the value, 3 the
    // sequence number.
    if (m.op != Op::State || m.args.size() != 4 || m.args[0].AsInt() != view) continue;
    out.emplace_back(m.args[3].AsInt(), m.args[1].AsInt());
  }
  return out;
}

TEST(TickTest, SnapshotsCarryOnlyTheLatestStateOfEachChangedViewAndNeverGoBack) {
  RealtimeServer server(RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  Writer writer(server.Port());
  ASSERT_TRUE(writer.Join(true));
  RawPeer reader(server.Port());
  reader.Send(msg::Hello{kProtocolVersion, "1.0", "reader"});
  reader.Send(msg::JoinRoom{"tick"});
  ASSERT_TRUE(reader.WaitFor(Op::JoinedRoom));
  // Two waits for two views: both must exist at the reader before states are sent, and each wait
  // consumes one message.
  ASSERT_TRUE(reader.WaitFor(Op::Instantiated));
  ASSERT_TRUE(reader.WaitFor(Op::Instantiated));

  // A packet is handled whole between two ticks, so of its passes only each view's last may leave.
  writer.SendStates({{writer.viewA, 1}, {writer.viewB, 1}, {writer.viewA, 2}, {writer.viewA, 3}});
  // One state for A and one for B are due, in whichever order; the second wait goes on from where
  // the first stopped.
  ASSERT_TRUE(reader.WaitFor(Op::State));
  ASSERT_TRUE(reader.WaitFor(Op::State));
  // 4 is superseded by 5 within the same packet, so one more state is expected, not two.
  writer.SendStates({{writer.viewA, 4}, {writer.viewA, 5}});
  ASSERT_TRUE(reader.WaitFor(Op::State));
  // B did not change again: no further state of it, however long we wait for a few more ticks.
  EXPECT_FALSE(reader.WaitFor(Op::State, nullptr, std::chrono::milliseconds(200)));

  // Reads the full `received` list, whatever the waits above have already consumed, so a surplus
  // state would be counted too.
  const auto a = StatesOf(reader, writer.viewA);
  const auto b = StatesOf(reader, writer.viewB);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].second, 3) << "superseded states 1 and 2 are never sent";
  EXPECT_EQ(a[1].second, 5) << "the last state of the view arrives";
  EXPECT_TRUE(SeqNewer(a[1].first, a[0].first));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].second, 1);
  EXPECT_TRUE(writer.peer.received.end() == std::find_if(writer.peer.received.begin(),
                                                         writer.peer.received.end(),
                                                         [](const Message& m) { return m.op == Op::State; }))
      << "a writer never gets its own views back";
}

TEST(TickTest, ReliableEventsKeepTheirOrderAcrossTicks) {
  RealtimeServerOptions options;
  // Far above the 408 writes made below: 400 events and 8 property updates.
  options.writeBurst = 1e6;
  RealtimeServer server(options);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  RecordingClient a, b;
  ASSERT_TRUE(ConnectToMaster(a, server.Port(), "a"));
  ASSERT_TRUE(a.client.CreateRoom("order", RoomCreateOptions{}));
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Has("JoinedRoom"); }));
  ASSERT_TRUE(ConnectToMaster(b, server.Port(), "b"));
  ASSERT_TRUE(JoinByName(b, "order"));
  constexpr int kEvents = 400;
  // Sent in bursts that straddle many ticks, mixed with property writes on the same ordered stream.
  for (int i = 0; i < kEvents; ++i) {
    ASSERT_TRUE(a.client.RaiseEvent(7, Value(int32_t{i})));
    if (i % 50 == 0) {
      ASSERT_TRUE(a.client.SetPlayerProperties(a.client.LocalActor(), {{"n", int32_t{i}}}));
    }
    // Ten pauses of 15 ms, at i = 0, 40, 80 and so on, spread the sending over at least 150 ms
    // instead of one burst.
    if (i % 40 == 0) PumpFor({&a, &b}, std::chrono::milliseconds(15));
  }
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.events.size() >= kEvents; }));
  // The wait above accepts more than 400, so the exact count is checked separately to catch
  // duplicates.
  ASSERT_EQ(b.events.size(), static_cast<size_t>(kEvents));
  // The content is the index it was sent with, so a lost, repeated or swapped event shows up as a
  // mismatch at its position.
  for (int i = 0; i < kEvents; ++i) ASSERT_EQ(b.events[static_cast<size_t>(i)].content, Value(int32_t{i}));
  EXPECT_GT(server.Stats().ticks, 0u);
}

// A UDP relay between one client and the server that can hold back the next server datagram carrying
// state, and release it later: a late datagram, as the network may deliver it.
class ReorderingRelay {
 public:
  // `_front` faces the client and `_back` faces the server, which therefore sees the relay as its
  // peer. The thread starts last because Run uses both sockets and `_server` at once.
  explicit ReorderingRelay(uint16_t serverPort) {
    _front = Bind();
    _back = Bind();
    _server.sin_family = AF_INET;
    _server.sin_port = htons(serverPort);
    _server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _thread = std::thread([this] { Run(); });
  }
  // Run notices `_stop` after its current pass, and poll waits at most 2 ms. The sockets are
  // closed only after the join, so the thread never touches a closed descriptor.
  ~ReorderingRelay() {
    _stop = true;
    _thread.join();
    close(_front);
    close(_back);
  }
  // Bind leaves the port at 0, so the number the system chose has to be asked for.
  uint16_t Port() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(_front, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
  }
  // Arms a single hold: Run clears the flag when it catches a datagram, and later ones pass
  // through and overtake it.
  void HoldNextState() { _holdNext = true; }
  bool Holding() {
    std::lock_guard lock(_mutex);
    return !_held.empty();
  }
  // Only sets a flag; Run does the sending on its next pass. Wait for Holding first: with nothing
  // held the request stays pending and would let the next caught datagram go at once.
  void Release() {
    std::lock_guard lock(_mutex);
    _release = true;
  }

 private:
  static int Bind() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
  }
  // Whether an ENet datagram holds an unsequenced send (the server's state channel).
  static bool CarriesState(const uint8_t* data, size_t size) {
    if (size < 2) return false;
    // ENet's header starts with a big-endian 16-bit field whose high bits are flags. The sent-time
    // flag means two more bytes follow, so the first command begins at 4 instead of 2.
    const uint16_t field = static_cast<uint16_t>(data[0] << 8 | data[1]);
    size_t at = (field & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    // A datagram can pack several commands, and the unsequenced one need not be first, so each is
    // stepped over by its length. Every command starts with a 4-byte header, hence the bound.
    while (at + 4 <= size) {
      // The upper bits of the command byte are flags and would spoil the comparison.
      const uint8_t command = data[at] & ENET_PROTOCOL_COMMAND_MASK;
      if (command == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) return true;
      if (command >= ENET_PROTOCOL_COMMAND_COUNT) return false;
      size_t length = enet_protocol_command_size(command);
      // A zero length would loop forever, and a command running past the end would make the length
      // reads below leave the buffer.
      if (length == 0 || at + length > size) return false;
      // The fixed size leaves out the payload, whose length sits right after the command header
      // here. A reliable send of 10 bytes is 6 + 10 = 16 bytes long.
      if (command == ENET_PROTOCOL_COMMAND_SEND_RELIABLE)
        length += static_cast<size_t>(data[at + 4] << 8 | data[at + 5]);
      // In these two a 16-bit sequence number comes before the payload length, which moves it to
      // offset 6.
      if (command == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE || command == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT)
        length += static_cast<size_t>(data[at + 6] << 8 | data[at + 7]);
      at += length;
    }
    return false;
  }
  void Run() {
    uint8_t buffer[4096];
    while (!_stop) {
      pollfd fds[2] = {{_front, POLLIN, 0}, {_back, POLLIN, 0}};
      // The timeout matters as much as the sockets: without it, a stop or a release would wait for
      // the next datagram.
      poll(fds, 2, 2);
      if (fds[0].revents & POLLIN) {
        socklen_t len = sizeof _client;
        const ssize_t n =
            recvfrom(_front, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&_client), &len);
        if (n > 0)
          sendto(_back, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&_server),
                 sizeof _server);
      }
      if (fds[1].revents & POLLIN) {
        const ssize_t n = recv(_back, buffer, sizeof buffer, 0);
        if (n > 0) {
          // Held from the check to the store, so Holding sees either no datagram or a complete
          // one.
          std::lock_guard lock(_mutex);
          if (_holdNext && CarriesState(buffer, static_cast<size_t>(n))) {
            _holdNext = false;
            _held.assign(buffer, buffer + n);
          } else {
            sendto(_front, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&_client),
                   sizeof _client);
          }
        }
      }
      // The lock above ended with its block, so the mutex is not taken twice by this thread.
      std::lock_guard lock(_mutex);
      if (_release && !_held.empty()) {
        sendto(_front, _held.data(), _held.size(), 0, reinterpret_cast<sockaddr*>(&_client), sizeof _client);
        // An emptied buffer is what Holding reports as nothing held.
        _held.clear();
        _release = false;
      }
    }
  }

  int _front = -1, _back = -1;
  sockaddr_in _server{}, _client{};
  std::atomic<bool> _stop{false}, _holdNext{false};
  // Guards `_held` and `_release`, which the test thread and the relay thread share.
  std::mutex _mutex;
  std::vector<uint8_t> _held;
  bool _release = false;
  std::thread _thread;
};

TEST(TickTest, LateDatagramStillDeliversTheViewsWhoseStateInItIsNewer) {
  RealtimeServer server(RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  Writer writer(server.Port());
  ASSERT_TRUE(writer.Join(true));
  // Only the reader goes through the relay; the writer talks to the server directly, so its
  // packets are never delayed.
  ReorderingRelay relay(server.Port());
  RecordingClient reader;
  ASSERT_TRUE(ConnectToMaster(reader, relay.Port(), "reader"));
  ASSERT_TRUE(JoinByName(reader, "tick"));
  ASSERT_TRUE(PumpUntil({&reader}, [&] {
    return reader.client.FindView(writer.viewA) && reader.client.FindView(writer.viewB);
  }));

  relay.HoldNextState();
  writer.SendStates({{writer.viewA, 1}, {writer.viewB, 1}});
  // The first snapshot must have left the server before A is written again; otherwise both writes
  // could merge into one snapshot and nothing would arrive late.
  ASSERT_TRUE(PumpUntil({&reader}, [&] { return relay.Holding(); }));
  writer.SendStates({{writer.viewA, 2}});
  // With the first snapshot held back, the state seen here comes from the second one.
  ASSERT_TRUE(PumpUntil({&reader}, [&] { return !reader.states.empty(); }));
  relay.Release();  // the first snapshot arrives after the second
  ASSERT_TRUE(PumpUntil({&reader}, [&] { return reader.states.size() >= 2; }));
  // Two states are enough to pass the wait, so this leaves time for a wrongly accepted older A to
  // turn up as a third.
  PumpFor({&reader}, std::chrono::milliseconds(100));

  // Grouped by view because what counts is each view's own history: A shows 2 alone, though the
  // late datagram also carried its 1, and B shows 1.
  std::map<int32_t, std::vector<Value>> shown;
  for (const auto& s : reader.states) shown[s.viewId].push_back(s.state);
  EXPECT_EQ(shown[writer.viewA], std::vector<Value>{Value(int32_t{2})}) << "A's older state is dropped";
  EXPECT_EQ(shown[writer.viewB], std::vector<Value>{Value(int32_t{1})})
      << "B's state in the late datagram counts";
}

}  // namespace
}  // namespace realtime::test
