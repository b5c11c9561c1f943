// The client reads the server's messages through the same declarations the server checks: a message that
// does not match ends the connection with a protocol error, and nothing of it reaches the game. The real
// server never sends such bytes, so a bare ENet host plays a broken one here.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include "realtime/protocol/EnetRuntime.h"
#include "realtime/protocol/MessageCodec.h"
#include "tests/realtime/client/RecordingClient.h"

namespace realtime::test {
namespace {

// A bare host on a free loopback port that answers a hello with a welcome and then sends what a test gives.
class BrokenServer {
 public:
  BrokenServer() {
    EnetRuntime::Ensure();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    _host = enet_host_create(&address, 4, kChannelCount, 0, 0);
    ENetAddress bound{};
    if (_host) enet_socket_get_address(_host->socket, &bound);
    port = bound.port;
  }
  ~BrokenServer() {
    if (_host) enet_host_destroy(_host);
  }
  BrokenServer(const BrokenServer&) = delete;
  BrokenServer& operator=(const BrokenServer&) = delete;

  void Service() {
    ENetEvent event;
    while (_host && enet_host_service(_host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) _peer = event.peer;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(event.packet);
        if (!_welcomed) Send(MessageCodec::Encode(msg::Welcome{}));
        _welcomed = true;
      }
    }
  }
  void Send(const std::string& bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(_peer, kReliableChannel, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(_host);
  }

  uint16_t port = 0;

 private:
  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
  bool _welcomed = false;
};

TEST(MalformedServerTest, MessageThatDoesNotMatchItsDeclarationEndsTheConnection) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"join reply without its view id block",
       MessageCodec::Encode(Message{Op::JoinedRoom,
                                    {"r", int32_t{1}, int32_t{1}, int32_t{2}, true, true,
                                     Value(Value::Table{}), Value(Value::Array{})}})},
      {"event whose code is an int32",
       MessageCodec::Encode(Message{Op::Event, {int32_t{1}, Value(), int32_t{2}}})},
      {"a client's operation", MessageCodec::Encode(msg::JoinRoom{"r"})},
      {"truncated bytes", std::string("\x93\x49", 2)},
  };
  for (const Case& c : cases) {
    BrokenServer broken;
    ASSERT_NE(broken.port, 0) << c.what;
    RecordingClient client;
    ASSERT_TRUE(client.client.Connect("127.0.0.1", broken.port, "1.0", "me"));
    auto pump = [&](const std::function<bool()>& done) {
      return PumpUntil({&client}, [&] {
        broken.Service();
        return done();
      });
    };
    ASSERT_TRUE(pump([&] { return client.Has("ConnectedToMaster"); })) << c.what;
    // A good message first: what came before the fault is still delivered.
    std::string packet = MessageCodec::Encode(msg::JoinFailed{JoinKind::Random, 1, "no match found"});
    broken.Send(packet + c.bytes);
    ASSERT_TRUE(pump([&] { return client.Has("Disconnected"); })) << c.what;
    EXPECT_EQ(client.log, (std::vector<std::string>{"ConnectedToMaster", "JoinRandomFailed 1",
                                                    "Disconnected protocol error"}))
        << c.what;
    EXPECT_FALSE(client.client.IsConnected()) << c.what;
  }
}

}  // namespace
}  // namespace realtime::test
