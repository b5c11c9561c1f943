// Hostile and broken messages from a raw peer against a running server: the offender alone is cut off or
// refused, and the room's real clients keep being served.

#include <gtest/gtest.h>

#include "realtime/protocol/MessageCodec.h"
#include "tests/realtime/client/RecordingClient.h"
#include "tests/realtime/client/ServerFixture.h"
#include "tests/realtime/server/RawPeer.h"

namespace realtime::test {
namespace {

// Sends packets from a raw peer into a server where two real clients, a and b, share a room, and
// checks what becomes of the sender and of the room. SetUp builds the room with an object and a
// property of a's; JoinedRawPeer adds the offender. A test then expects either a disconnect with a
// given reason or a Refused message. ExpectRoomStillServed closes most of them by sending an event
// from a to b and comparing the object's owner and the property with what SetUp left.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

// A greeting the server accepts, so a later disconnect is due to the packet under test. Sent a
// second time, it is one of the faulty packets itself.
msg::Hello Hello() {
  return msg::Hello{kProtocolVersion, "1.0", "raw"};
}

// Replaces the base SetUp without calling it, so only one server is started, with the options set
// here. a creates the room and is its master and the owner of view; b joins and serves as the
// witness of what reaches others.
class HostileMessageTest : public ServerFixture {
 protected:
  void SetUp() override {
    // The rate limit on events is not what these tests are about (a flood of its own is tested apart).
    RealtimeServerOptions options;
    // The test of the slow peer sends a long run of large events from a without a pause; with a
    // small burst a itself would be refused.
    options.writeBurst = 1e6;
    StartServer(options);
    ASSERT_TRUE(ConnectToMaster(a, port, "a"));
    ASSERT_TRUE(a.client.CreateRoom("arena", RoomCreateOptions{}));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Has("JoinedRoom"); }));
    ASSERT_TRUE(ConnectToMaster(b, port, "b"));
    ASSERT_TRUE(JoinByName(b, "arena"));
    view = a.client.Instantiate("Bots/Bot0", {}, {});
    ASSERT_TRUE(a.client.SetRoomProperties({{"R", int32_t{1}}}));
    // The later checks read the object and the property at b, so both must have arrived there
    // before a test begins.
    ASSERT_TRUE(
        PumpUntil({&a, &b}, [&] { return b.client.FindView(view) && b.client.RoomProperties().count("R"); }));
  }

  // A raw peer that has said hello and joined the room of a and b.
  std::unique_ptr<RawPeer> JoinedRawPeer(int32_t* actor, int32_t* firstViewId = nullptr) {
    auto raw = std::make_unique<RawPeer>(port);
    raw->Send(Hello());
    raw->Send(msg::JoinRoom{"arena"});
    msg::JoinedRoom joined;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(raw->WaitFor(&joined));
    *actor = joined.actor;
    // The first id of the block the server gave to this peer. A test that instantiates needs it,
    // since any other id is a fault of its own.
    if (firstViewId) *firstViewId = joined.blockStart;
    return raw;
  }

  // The real clients still talk to each other, and the room is as it was.
  void ExpectRoomStillServed(const std::string& what) {
    // b keeps its events over all cases of a test, so growth is checked here and not a fixed
    // number.
    const size_t before = b.events.size();
    ASSERT_TRUE(a.client.RaiseEvent(42, Value(what)));
    EXPECT_TRUE(PumpUntil({&a, &b}, [&] { return b.events.size() > before; })) << what;
    EXPECT_TRUE(a.client.InRoom() && b.client.InRoom()) << what;
    // Asserted because the next line reads through the pointer.
    ASSERT_NE(b.client.FindView(view), nullptr) << what;
    EXPECT_EQ(b.client.FindView(view)->owner, a.client.LocalActor()) << what;
    // Still the 1 from SetUp. The forged write in the refusal test carries 9, so it would show
    // here.
    EXPECT_EQ(b.client.RoomProperties().at("R"), Value(int32_t{1})) << what;
  }

  RecordingClient a, b;
  // The object of a that the forged messages name.
  int32_t view = 0;
};

TEST_F(HostileMessageTest, MalformedOrForgedMessageClosesOnlyThatConnection) {
  // How far the peer goes before it sends the faulty packet: connected without a hello, greeted,
  // or inside the room. A case has to get far enough that its stage is not the reason for the
  // disconnect, unless the stage is what it tests.
  enum class Stage { Connected, Hello, InRoom };
  struct Case {
    const char* what;
    Stage stage;
    uint8_t channel;
    std::string bytes;
  };
  // Generic, so it takes loose messages, which can break a declaration, as well as declared ones
  // such as the second hello.
  auto encode = [](const auto& m) { return MessageCodec::Encode(m); };
  std::string deep(40, static_cast<char>(0x91));
  deep = Bytes({0x92, static_cast<int>(Op::RaiseEvent)}) + deep + Bytes({0x01});
  // In the oversized state packet the text alone is as long as a whole packet may be, so the
  // array, the operation and the view id put it over the limit.
  const Case cases[] = {
      {"truncated message", Stage::Hello, 0, Bytes({0x93, 0x03, 0x81})},
      {"not an array", Stage::Hello, 0, Bytes({0x2a})},
      {"empty array", Stage::Hello, 0, Bytes({0x90})},
      {"unknown operation", Stage::Hello, 0, encode(Message{static_cast<Op>(200), {}})},
      {"server-only operation", Stage::Hello, 0, encode(Message{Op::Welcome, {}})},
      {"array of four billion elements", Stage::Hello, 0, Bytes({0x92, 0x03, 0xdd, 0xff, 0xff, 0xff, 0xff})},
      {"string of two gigabytes", Stage::Hello, 0, Bytes({0x92, 0x02, 0xdb, 0x7f, 0xff, 0xff, 0xff})},
      {"nesting too deep", Stage::InRoom, 0, deep},
      {"operation before hello", Stage::Connected, 0, encode(Message{Op::JoinRoom, {"arena"}})},
      {"hello with wrong types", Stage::Connected, 0, encode(Message{Op::Hello, {"1", int32_t{5}, Value()}})},
      {"hello with an argument more than declared", Stage::Connected, 0,
       encode(Message{Op::Hello, {kProtocolVersion, "1.0", "raw", int32_t{0}}})},
      {"instantiation without its data", Stage::InRoom, 0,
       encode(Message{Op::Instantiate, {int32_t{1}, "Bot", Vector3{}, Rotation{}}})},
      {"second hello", Stage::Hello, 0, encode(Hello())},
      {"random join with an array for properties", Stage::Hello, 0,
       encode(Message{Op::JoinRandom, {Value(Value::Array{}), int32_t{2}}})},
      {"room creation with numeric lobby keys", Stage::Hello, 0,
       encode(Message{
           Op::CreateRoom,
           {Value(), int32_t{2}, true, true, Value(Value::Table{}), Value(Value::Array{int32_t{1}})}})},
      {"event code as int32", Stage::InRoom, 0,
       encode(Message{Op::RaiseEvent, {int32_t{1}, Value(), Value::Byte(0), int32_t{0}}})},
      {"unknown receiver group", Stage::InRoom, 0,
       encode(Message{Op::RaiseEvent, {Value::Byte(1), Value(), Value::Byte(9), int32_t{0}}})},
      {"instantiation with another actor's view id", Stage::InRoom, 0,
       encode(Message{Op::Instantiate, {view, "Bot", Vector3{}, Rotation{}, Value()}})},
      {"instantiation with a made-up view id", Stage::InRoom, 0,
       encode(Message{Op::Instantiate, {int32_t{999999}, "Bot", Vector3{}, Rotation{}, Value()}})},
      {"properties with numeric keys", Stage::InRoom, 0,
       encode(Message{Op::SetPlayerProperties, {int32_t{1}, Value(Value::Table{{int32_t{1}, int32_t{1}}})}})},
      {"operation on the state channel", Stage::InRoom, 1,
       encode(Message{Op::RaiseEvent, {Value::Byte(1), Value(), Value::Byte(0), int32_t{0}}})},
      {"oversized state packet", Stage::InRoom, 1,
       encode(Message{Op::SendState, {view, std::string(kMaxStatePacketBytes, 'x')}})},
  };
  for (const Case& c : cases) {
    // A new peer for each case, since the one before was disconnected.
    RawPeer raw(port);
    ASSERT_TRUE(raw.Connected()) << c.what;
    // The stages build on each other: an InRoom case passes through this block and the next one, a
    // Hello case through this one only.
    if (c.stage != Stage::Connected) {
      raw.Send(Hello());
      ASSERT_TRUE(raw.WaitFor(Op::Welcome)) << c.what;
    }
    if (c.stage == Stage::InRoom) {
      raw.Send(msg::JoinRoom{"arena"});
      ASSERT_TRUE(raw.WaitFor(Op::JoinedRoom)) << c.what;
    }
    raw.SendBytes(c.channel, c.bytes);
    uint32_t reason = 0;
    ASSERT_TRUE(raw.WaitForDisconnect(&reason)) << c.what;
    // The reason tells a deliberate cut-off for a bad message from a timeout or a lost connection.
    EXPECT_EQ(reason, static_cast<uint32_t>(DisconnectReason::ProtocolError)) << c.what;
    ExpectRoomStillServed(c.what);
  }
  // Polled, because the server may take a moment to remove the last peer from its count.
  EXPECT_TRUE(PumpUntil({&a, &b}, [&] { return server->Stats().users == 2; })) << "only a and b are left";
}

TEST_F(HostileMessageTest, OperationsOnWhatOthersControlAreRefusedAndChangeNothing) {
  int32_t actor = 0;
  auto raw = JoinedRawPeer(&actor);
  const int32_t actorA = a.client.LocalActor();
  struct Case {
    const char* what;
    // Declared messages, so each case is well formed and can fail only for lack of rights. That is
    // the line between a refusal here and the disconnects of the test above.
    msg::ClientMessage message;
  };
  const Case cases[] = {
      {"destroy another's object", msg::Destroy{view}},
      {"take another's object", msg::TransferOwnership{view, actor}},
      {"give another's object away", msg::TransferOwnership{view, b.client.LocalActor()}},
      {"room properties while not master", msg::SetRoomProperties{{{"R", 9}}}},
      {"another player's properties", msg::SetPlayerProperties{actorA, {{"T", "R"}}}},
  };
  for (const Case& c : cases) {
    // The visit hands Send the concrete message type held by the variant.
    std::visit([&](const auto& m) { raw->Send(m); }, c.message);
    const Op op = std::visit([](const auto& m) { return m.kOp; }, c.message);
    msg::Refused refused;
    ASSERT_TRUE(raw->WaitFor(&refused)) << c.what;
    EXPECT_EQ(refused.operation, op) << c.what;
    // A refused transfer also reports the owner still in force. That is a in both cases, whether
    // the peer asked for itself or for b.
    if (op == Op::TransferOwnership) {
      EXPECT_EQ(refused.current, Value(actorA)) << "the current owner";
    }
  }
  // State for another's view is dropped quietly: it is normal in flight around a transfer.
  raw->Send(msg::SendState{view, int32_t{666}}, kStateChannel);
  // The group All includes the sender, so the event coming back proves that the connection
  // outlived the dropped state.
  raw->Send(msg::RaiseEvent{7, Value(), ReceiverGroup::All, 0});
  ASSERT_TRUE(raw->WaitFor(Op::Event)) << "still connected";
  ExpectRoomStillServed("after refusals");
  EXPECT_TRUE(b.states.empty());
  EXPECT_FALSE(a.client.FindPlayer(actorA)->properties.count("T"));
  EXPECT_FALSE(b.Has("PlayerPropertiesChanged"));
  EXPECT_EQ(b.Count("RoomPropertiesChanged"), 1);  // only a's own write in SetUp
}

TEST_F(HostileMessageTest, OversizedStateOrInstantiationClosesTheConnection) {
  struct Case {
    const char* what;
    // State for a view the peer does not own is dropped without a disconnect, so the peer first
    // needs an object of its own for the size to matter.
    bool instantiateFirst;
    Value payload;
  };
  // Each text has exactly the permitted number of bytes, and its encoding adds a length in front,
  // which takes the value over the limit.
  const Case cases[] = {
      {"instantiation data too large", false, Value(std::string(kMaxInstantiationBytes, 'x'))},
      {"state too large, on the reliable channel", true, Value(std::string(kMaxStateBytes, 'x'))},
  };
  for (const Case& c : cases) {
    int32_t actor = 0, viewId = 0;
    // The view id has to come from this peer's own block. A made-up id would close the connection
    // with the same reason and hide whether the size was checked.
    auto raw = JoinedRawPeer(&actor, &viewId);
    if (c.instantiateFirst) {
      raw->Send(msg::Instantiate{viewId, "Bot", Vector3{}, Rotation{}, Value()});
      raw->Send(msg::SendState{viewId, c.payload});
    } else {
      raw->Send(msg::Instantiate{viewId, "Bot", Vector3{}, Rotation{}, c.payload});
    }
    uint32_t reason = 0;
    ASSERT_TRUE(raw->WaitForDisconnect(&reason)) << c.what;
    EXPECT_EQ(reason, static_cast<uint32_t>(DisconnectReason::ProtocolError)) << c.what;
    ExpectRoomStillServed(c.what);
  }
}

TEST_F(HostileMessageTest, PeerThatStopsReadingIsDroppedBeforeItsBacklogGrowsUnbounded) {
  int32_t actor = 0;
  auto raw = JoinedRawPeer(&actor);
  // Makes sure a knows the peer before the flood, so the departure waited for below is that of a
  // player it has seen enter.
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.client.FindPlayer(actor) != nullptr; }));
  // The raw peer now neither reads nor acknowledges while a sends far more than a peer may have pending.
  const std::string chunk(8000, 'x');
  // The division rounds down and loses less than one chunk, so the 100 extra chunks put the total
  // at least 99 * 8000 = 792000 bytes over what may be pending.
  const size_t events = kMaxPendingBytesPerPeer / chunk.size() + 100;
  for (size_t i = 0; i < events; ++i) ASSERT_TRUE(a.client.RaiseEvent(9, Value(chunk)));
  // b has to get every single event, which shows that the silent peer does not hold up the others.
  // The longer limit of 20 seconds allows for the amount of data.
  ASSERT_TRUE(PumpUntil(
      {&a, &b}, [&] { return b.events.size() == events; }, std::chrono::milliseconds(20000)));
  // The server drops it while it is still silent (a reading peer would drain its backlog at once).
  EXPECT_TRUE(PumpUntil({&a, &b}, [&] { return a.Has("PlayerLeft " + std::to_string(actor)); }));
  uint32_t reason = 0;
  // Only now does the raw peer take part again and learn that it was dropped, and why.
  ASSERT_TRUE(raw->WaitForDisconnect(&reason));
  EXPECT_EQ(reason, static_cast<uint32_t>(DisconnectReason::TooSlow));
  ExpectRoomStillServed("after a slow peer");
}

TEST_F(HostileMessageTest, SilentPeerIsDroppedAfterTheHelloTimeout) {
  RealtimeServerOptions options;
  options.helloTimeoutMs = 200;
  // Replaces the server from SetUp and updates port, so the raw peer must be created after this
  // call. a and b belonged to the old server and play no part here.
  StartServer(options);
  RawPeer raw(port);
  // The peer connects but sends nothing, so the hello timeout of 200 ms is what ends the
  // connection.
  ASSERT_TRUE(raw.Connected());
  uint32_t reason = 0;
  ASSERT_TRUE(raw.WaitForDisconnect(&reason));
  EXPECT_EQ(reason, static_cast<uint32_t>(DisconnectReason::HelloTimeout));
}

TEST_F(HostileMessageTest, OtherProtocolVersionIsRefused) {
  RawPeer raw(port);
  // Everything but the version is valid, and the message decodes without a fault. The server
  // therefore answers with VersionMismatch and not with ProtocolError.
  raw.Send(msg::Hello{kProtocolVersion + 1, "1.0", "future"});
  uint32_t reason = 0;
  ASSERT_TRUE(raw.WaitForDisconnect(&reason));
  EXPECT_EQ(reason, static_cast<uint32_t>(DisconnectReason::VersionMismatch));
}

}  // namespace
}  // namespace realtime::test
