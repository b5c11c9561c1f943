// Abuse limits against a running server: floods of half-open connection attempts, floods of events, and a
// packet over the size limit each cost only their sender.

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <memory>

#include "realtime/protocol/EnetRuntime.h"
#include "realtime/protocol/MessageCodec.h"
#include "tests/realtime/client/RecordingClient.h"
#include "tests/realtime/client/ServerFixture.h"
#include "tests/realtime/server/RawPeer.h"

namespace realtime::test {
namespace {

// ENet hosts on other loopback addresses that open connections and never answer the server's reply.
class HalfOpenFlood {
 public:
  HalfOpenFlood(const char* from, uint16_t port, int attempts) {
    EnetRuntime::Ensure();
    ENetAddress local{};
    enet_address_set_host_ip(&local, from);
    _host = enet_host_create(&local, static_cast<size_t>(attempts), kChannelCount, 0, 0);
    if (!_host) return;
    ENetAddress server{};
    enet_address_set_host_ip(&server, "127.0.0.1");
    server.port = port;
    for (int i = 0; i < attempts; ++i) enet_host_connect(_host, &server, kChannelCount, 0);
    enet_host_flush(_host);  // the connect requests leave; nothing is ever serviced again
  }
  ~HalfOpenFlood() {
    if (_host) enet_host_destroy(_host);
  }
  bool Sent() const { return _host != nullptr; }

 private:
  ENetHost* _host = nullptr;
};

TEST(AbuseLimitTest, HalfOpenFloodsLeaveRoomForRealClients) {
  struct Case {
    const char* what;
    std::vector<const char*> sources;
  };
  // One address stays within its own bound; several fill the overall bound until their handshakes expire.
  const Case cases[] = {
      {"one address", {"127.0.0.2"}},
      {"several addresses", {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}},
  };
  for (const Case& c : cases) {
    RealtimeServerOptions options;
    options.maxCcu = 4;
    options.pendingPerAddress = 8;
    options.pendingTotal = 16;
    options.handshakeTimeoutMs = 300;
    RealtimeServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    // Without the bounds these attempts alone would take every peer slot (users, refusals and pending).
    std::vector<std::unique_ptr<HalfOpenFlood>> floods;
    for (const char* source : c.sources) {
      floods.push_back(std::make_unique<HalfOpenFlood>(source, server.Port(), 300));
      ASSERT_TRUE(floods.back()->Sent()) << c.what << ": cannot bind " << source;
    }
    RecordingClient clients[4];
    for (RecordingClient& client : clients)
      ASSERT_TRUE(client.client.Connect("127.0.0.1", server.Port(), "1.0", "real")) << c.what;
    EXPECT_TRUE(PumpUntil({&clients[0], &clients[1], &clients[2], &clients[3]}, [&] {
      for (const RecordingClient& client : clients)
        if (!client.Has("ConnectedToMaster")) return false;
      return true;
    })) << c.what;
    // On a loaded machine the kernel may drop part of a UDP flood before the service reads it, so the count
    // of refused attempts is only known to be above zero: the flood did reach past the bounds.
    EXPECT_GT(server.Stats().ignoredConnects, 0u) << c.what;
  }
}

TEST(AbuseLimitTest, EventFloodIsRefusedThenDroppedForTheOffenderOnly) {
  RealtimeServerOptions options;
  options.writesPerSecond = 5;
  options.writeBurst = 20;
  options.refusalsPerSecond = 1;
  options.refusalBurst = 5;
  RealtimeServer server(options);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  RecordingClient receiver, bystander;
  ASSERT_TRUE(ConnectToMaster(receiver, server.Port(), "receiver"));
  ASSERT_TRUE(receiver.client.CreateRoom("flood", RoomCreateOptions{}));
  ASSERT_TRUE(PumpUntil({&receiver}, [&] { return receiver.Has("JoinedRoom"); }));
  ASSERT_TRUE(ConnectToMaster(bystander, server.Port(), "bystander"));
  ASSERT_TRUE(JoinByName(bystander, "flood"));
  RawPeer offender(server.Port());
  offender.Send(msg::Hello{kProtocolVersion, "1.0", "offender"});
  offender.Send(msg::JoinRoom{"flood"});
  msg::JoinedRoom joined;
  ASSERT_TRUE(offender.WaitFor(&joined));

  constexpr int kFlood = 400;
  std::string packet;
  for (int i = 0; i < kFlood; ++i)
    MessageCodec::Encode(msg::RaiseEvent{1, Value(int32_t{i}), ReceiverGroup::Others, 0}, &packet);
  offender.SendBytes(kReliableChannel, packet);
  ASSERT_TRUE(offender.WaitFor(Op::Refused));
  // The bystander's events are its own budget and all arrive.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(bystander.client.RaiseEvent(2, Value(int32_t{i})));
  auto countFrom = [&](int32_t sender) {
    return std::count_if(receiver.events.begin(), receiver.events.end(),
                         [&](const RecordingClient::EventRecord& e) { return e.sender == sender; });
  };
  ASSERT_TRUE(
      PumpUntil({&receiver, &bystander}, [&] { return countFrom(bystander.client.LocalActor()) == 10; }));
  offender.WaitFor(Op::Welcome, nullptr, std::chrono::milliseconds(100));  // takes in what is due

  const auto fromOffender = countFrom(joined.actor);
  size_t refusals = 0;
  for (const Message& m : offender.received) refusals += m.op == Op::Refused ? 1 : 0;
  EXPECT_GE(fromOffender, 20) << "the burst passes";
  EXPECT_LT(fromOffender, 60) << "the rest of the flood does not";
  EXPECT_GE(refusals, 5u);
  EXPECT_LT(refusals, static_cast<size_t>(kFlood - fromOffender)) << "past the refusals the flood is dropped";
  EXPECT_GT(server.Stats().droppedWrites, 0u);
  EXPECT_TRUE(receiver.client.InRoom() && bystander.client.InRoom());
  EXPECT_NE(receiver.client.FindPlayer(joined.actor), nullptr) << "refused, not cut off";
}

TEST(AbuseLimitTest, PacketOverTheSizeLimitClosesItsSender) {
  RealtimeServer server(RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  RecordingClient other;
  ASSERT_TRUE(ConnectToMaster(other, server.Port(), "other"));
  RawPeer raw(server.Port());
  raw.Send(msg::Hello{kProtocolVersion, "1.0", "raw"});
  ASSERT_TRUE(raw.WaitFor(Op::Welcome));
  raw.SendBytes(kReliableChannel, std::string(kMaxPacketBytes + 1000, 'x'));
  uint32_t reason = 0;
  ASSERT_TRUE(raw.WaitForDisconnect(&reason)) << "a sender left waiting for an acknowledgement forever";
  EXPECT_EQ(reason, static_cast<uint32_t>(DisconnectReason::ProtocolError));
  EXPECT_TRUE(other.client.IsConnected());
}

}  // namespace
}  // namespace realtime::test
