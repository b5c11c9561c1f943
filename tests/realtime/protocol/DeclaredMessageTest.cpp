// The declared messages: their exact bytes on the wire (a change here is a change of the protocol and must
// be deliberate), and the refusal of anything that does not match a declaration.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "realtime/protocol/MessageCodec.h"

namespace realtime {
namespace {

// Pins the declared messages to exact bytes and checks which packets the reader turns away. The
// golden cases run through ExpectGolden, which encodes a message, compares it with bytes written
// by hand and decodes those bytes again. The refusal tests build loose Message values, which can
// be encoded even when they break a declaration, and feed the result to a PacketReader. The type
// of the output variant, ClientMessage or ServerMessage, decides there which operations are
// admitted.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  // The list holds ints because a value such as 0xc0 in a braced list of char would be a narrowing
  // error where char is signed. The cast keeps the bit pattern.
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  // Going through unsigned char makes 0xc3 come out as "c3 " whether plain char is signed or not.
  // The spaces let a mismatch be read byte by byte in the test output.
  for (unsigned char c : bytes) out += fmt::format("{:02x} ", c);
  return out;
}

// Encodes `message`, compares with the golden bytes, and reads the golden bytes back into the same message.
template <typename T>
void ExpectGolden(const T& message, const std::string& golden) {
  const std::string encoded = MessageCodec::Encode(message);
  EXPECT_EQ(Hex(encoded), Hex(golden)) << T::kName;
  T decoded;
  std::string error;
  // Reads the golden bytes and not the fresh encoding, so a mistake shared by writer and reader
  // cannot cancel itself out.
  ASSERT_TRUE(MessageCodec::DecodeOne(golden, &decoded, &error)) << T::kName << ": " << error;
  // Comparing the re-encoded bytes stands in for comparing the messages, so T needs no equality
  // operator.
  EXPECT_EQ(Hex(MessageCodec::Encode(decoded)), Hex(golden)) << T::kName;
}

// In each golden list the first byte is 0x90 plus the number of elements, and the second is the
// operation, which counts as an element. Hello has three fields, so it starts with 0x94, then
// 0x01, the version 0x02, and two strings of three bytes, each led by 0xa3. Adding a field to a
// message therefore changes its first byte as well.
TEST(DeclaredMessageTest, GoldenBytes) {
  // A protocol version bump changes this first message on purpose.
  ExpectGolden(msg::Hello{kProtocolVersion, "1.0", "ann"},
               Bytes({0x94, 0x01, 0x02, 0xa3, '1', '.', '0', 0xa3, 'a', 'n', 'n'}));
  // An unnamed room travels as nil; properties as a map in key order; lobby keys as an array of strings.
  ExpectGolden(msg::CreateRoom{"", 8, true, true, {{"l", 0}, {"m", 1}}, {"l", "m"}},
               Bytes({0x97, 0x04, 0xc0, 0x08, 0xc3, 0xc3, 0x82, 0xa1, 'l', 0x00, 0xa1, 'm', 0x01, 0x92, 0xa1,
                      'l', 0xa1, 'm'}));
  // Bytes are extension 3, vectors extension 1 with little-endian float32; integers take their shortest form.
  ExpectGolden(msg::RaiseEvent{100,
                               Value(Value::Array{int32_t{300}, Value::Byte(4),
                                                  Value(Value::Array{int32_t{-1250}, Vector3{1, 0, -0.5f}})}),
                               ReceiverGroup::Actor, 2},
               Bytes({0x95, 0x09, 0xd4, 0x03, 0x64, 0x93, 0xcd, 0x01, 0x2c, 0xd4, 0x03, 0x04,
                      0x92, 0xd1, 0xfb, 0x1e, 0xc7, 0x0c, 0x01, 0x00, 0x00, 0x80, 0x3f, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xbf, 0xd4, 0x03, 0x01, 0x02}));
  // Rotations are extension 2 (x, y, z, w); absent data is nil.
  ExpectGolden(msg::Instantiate{513, "Avatars/Player0", Vector3{0, 1, 2}, Rotation{0, 0, 0, 1}, Value()},
               Bytes({0x96, 0x0a, 0xcd, 0x02, 0x01, 0xaf, 'A',  'v',  'a',  't',  'a',  'r',  's',  '/',
                      'P',  'l',  'a',  'y',  'e',  'r',  '0',  0xc7, 0x0c, 0x01, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0xd8, 0x02, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0xc0}));
  // Each player of a join reply is an array [actor, nickname, properties].
  ExpectGolden(
      msg::JoinedRoom{"r", 2, 1, 4, true, false, {{"R", 1}}, {{1, "a", {}}, {2, "b", {{"T", "B"}}}}, 513},
      Bytes({0x9a, 0x41, 0xa1, 'r',  0x02, 0x01, 0x04, 0xc3, 0xc2, 0x81, 0xa1, 'R', 0x01, 0x92, 0x93, 0x01,
             0xa1, 'a',  0x80, 0x93, 0x02, 0xa1, 'b',  0x81, 0xa1, 'T',  0xa1, 'B', 0xcd, 0x02, 0x01}));
  // A float stays a float32 even when its value is integral; the view's sequence number comes last.
  ExpectGolden(msg::State{70000, Value(Value::Array{1.5f, true, Value::Byte(2)}), 0, 300},
               Bytes({0x95, 0x4d, 0xce, 0x00, 0x01, 0x11, 0x70, 0x93, 0xca, 0x3f, 0xc0,
                      0x00, 0x00, 0xc3, 0xd4, 0x03, 0x02, 0x00, 0xcd, 0x01, 0x2c}));
  // The join kind travels as a byte, 0xd4 0x03 0x00, while the code after it is a plain integer
  // 0x01. The text has 14 characters, which gives the string header 0xa0 + 14 = 0xae.
  ExpectGolden(msg::JoinFailed{JoinKind::Random, 1, "no match found"},
               Bytes({0x94, 0x42, 0xd4, 0x03, 0x00, 0x01, 0xae, 'n', 'o', ' ', 'm',
                      'a',  't',  'c',  'h',  ' ',  'f',  'o',  'u', 'n', 'd'}));
  // Two operations appear here: 0x4f is the message itself, and the refused one follows as a byte
  // value, 0x0c. The last field may hold a value of any kind, here the integer 3.
  ExpectGolden(msg::Refused{Op::TransferOwnership, 7, "no", Value(int32_t{3})},
               Bytes({0x95, 0x4f, 0xd4, 0x03, 0x0c, 0x07, 0xa2, 'n', 'o', 0x03}));
  // With no fields the array holds just the operation, so the packet is two bytes long.
  ExpectGolden(msg::LeaveRoom{}, Bytes({0x91, 0x06}));
}

TEST(DeclaredMessageTest, DecodedFieldsAreTheOnesSent) {
  // Actors 1 and 3 leave a gap on purpose of the check: the player list is indexed by position,
  // not by actor number, so players[1] below is actor 3.
  const msg::JoinedRoom sent{"arena", 3, 1, 8, true, true, {{"l", 0}}, {{1, "a", {{"T", "R"}}}, {3, "c", {}}},
                             1025};
  msg::JoinedRoom got;
  std::string error;
  ASSERT_TRUE(MessageCodec::DecodeOne(MessageCodec::Encode(sent), &got, &error)) << error;
  EXPECT_EQ(got.name, "arena");
  EXPECT_EQ(got.actor, 3);
  EXPECT_EQ(got.roomProperties, sent.roomProperties);
  // Asserted before the entries are read, since indexing a shorter list would be undefined.
  ASSERT_EQ(got.players.size(), 2u);
  EXPECT_EQ(got.players[0].properties.at("T"), Value("R"));
  EXPECT_EQ(got.players[1].nickname, "c");
  EXPECT_EQ(got.blockStart, 1025);
}

// A shorter encoding than ours of the same value is still that value: the reader accepts every MessagePack
// integer form that fits.
TEST(DeclaredMessageTest, AnyIntegerFormThatFitsIsAccepted) {
  // The first packet spends nine bytes on the view id: 0xd3 announces a signed 64-bit integer, and
  // its last two bytes, 0x01 0x00, make 256. The width on the wire does not matter as long as the
  // value fits an int32.
  msg::Destroy destroy;
  std::string error;
  ASSERT_TRUE(
      MessageCodec::DecodeOne(Bytes({0x92, 0x0b, 0xd3, 0, 0, 0, 0, 0, 0, 0x01, 0x00}), &destroy, &error))
      << error;
  EXPECT_EQ(destroy.viewId, 256);
  // 0xd0 announces a signed 8-bit integer, so 0xff must come out as -1 and not as 255. The same
  // object is decoded into again, so the 256 from before has to be overwritten.
  ASSERT_TRUE(MessageCodec::DecodeOne(Bytes({0x92, 0x0b, 0xd0, 0xff}), &destroy, &error)) << error;
  EXPECT_EQ(destroy.viewId, -1);
}

TEST(DeclaredMessageTest, MessagesThatDoNotMatchTheirDeclarationAreRefused) {
  struct Case {
    const char* what;
    Message message;
    const char* fault;  // part of the reason given
  };
  // One byte over the limit, the shortest text that is too long to be a name. It serves as a
  // nickname and as a property key below.
  const std::string longName(kMaxNameBytes + 1, 'n');
  // A valid set of properties, so the JoinRandom case can fail only for the argument that is
  // missing after it.
  const Value props = Value(Value::Table{{Value("l"), int32_t{0}}});
  // Each case is meant to break one rule and leave the rest of the message valid, so the expected
  // reason points at that rule. Destroy with a Byte(1), for example, has the right number of
  // arguments and a fitting number, but the wrong kind.
  const Case cases[] = {
      {"a missing argument", Message{Op::JoinRandom, {props}}, "JoinRandom.maxPlayers: missing"},
      {"an extra argument", Message{Op::Destroy, {int32_t{1}, int32_t{2}}}, "more than declared"},
      {"int32 where a byte is declared",
       Message{Op::RaiseEvent, {int32_t{1}, Value(), Value::Byte(0), int32_t{0}}}, "RaiseEvent.code"},
      {"byte where an int32 is declared", Message{Op::Destroy, {Value::Byte(1)}}, "Destroy.viewId"},
      {"receiver group out of range",
       Message{Op::RaiseEvent, {Value::Byte(1), Value(), Value::Byte(4), int32_t{0}}}, "out of range"},
      {"empty version text", Message{Op::Hello, {kProtocolVersion, "", "x"}}, "Hello.versionText"},
      {"nickname longer than a name", Message{Op::SetNickname, {longName}}, "SetNickname.nickname"},
      {"empty room name instead of nil",
       Message{Op::CreateRoom, {"", int32_t{2}, true, true, Value(Value::Table{}), Value(Value::Array{})}},
       "CreateRoom.name"},
      {"numeric lobby key",
       Message{Op::CreateRoom,
               {Value(), int32_t{2}, true, true, Value(Value::Table{}), Value(Value::Array{int32_t{1}})}},
       "CreateRoom.lobbyKeys"},
      {"numeric property key",
       Message{Op::SetRoomProperties, {Value(Value::Table{{int32_t{1}, int32_t{1}}})}}, "property keys"},
      {"empty property key", Message{Op::SetRoomProperties, {Value(Value::Table{{Value(""), int32_t{1}}})}},
       "property keys"},
      {"property key longer than a name",
       Message{Op::SetRoomProperties, {Value(Value::Table{{Value(longName), int32_t{1}}})}}, "property keys"},
      {"properties as an array", Message{Op::SetRoomProperties, {Value(Value::Array{})}}, "expected map"},
      {"vector where a rotation is declared",
       Message{Op::Instantiate, {int32_t{1}, "Bot", Vector3{}, Vector3{}, Value()}}, "Instantiate.rotation"},
      {"a server message sent to the server", Message{Op::Welcome, {}}, "not expected here"},
      {"an unknown operation", Message{static_cast<Op>(200), {}}, "not expected here"},
  };
  for (const Case& c : cases) {
    const std::string bytes = MessageCodec::Encode(c.message);
    PacketReader reader(bytes.data(), bytes.size());
    // Reading into a ClientMessage admits what a client may send. That is why Welcome gets the
    // same reason here as operation 200, which is not declared at all.
    msg::ClientMessage out;
    std::string error;
    EXPECT_FALSE(reader.Next(&out, &error)) << c.what;
    // Looks for a part of the reason only, so the wording around the field name can change without
    // breaking the test.
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(reader.Done()) << c.what << ": the first fault ends the packet";
  }
}

TEST(DeclaredMessageTest, ServerMessagesAreCheckedByTheSameDeclarations) {
  struct Case {
    const char* what;
    Message message;
  };
  // A join reply has nine fields, as the 0x9a of its golden bytes shows (nine and the operation).
  // The first case stops after eight; the second has all nine but a player entry without its
  // properties.
  const Case cases[] = {
      {"join reply without its view id block", Message{Op::JoinedRoom,
                                                       {"r", int32_t{1}, int32_t{1}, int32_t{2}, true, true,
                                                        Value(Value::Table{}), Value(Value::Array{})}}},
      {"player entry of two fields",
       Message{Op::JoinedRoom,
               {"r", int32_t{1}, int32_t{1}, int32_t{2}, true, true, Value(Value::Table{}),
                Value(Value::Array{Value(Value::Array{int32_t{1}, "a"})}), int32_t{1}}}},
      {"join failure of an unknown kind", Message{Op::JoinFailed, {Value::Byte(3), int32_t{1}, "x"}}},
      {"a client message sent to a client", Message{Op::Hello, {kProtocolVersion, "1.0", "x"}}},
  };
  for (const Case& c : cases) {
    const std::string bytes = MessageCodec::Encode(c.message);
    PacketReader reader(bytes.data(), bytes.size());
    // The mirror image of the client side: with this output type it is Hello, a message for the
    // server, that is turned away.
    msg::ServerMessage out;
    std::string error;
    EXPECT_FALSE(reader.Next(&out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(DeclaredMessageTest, PacketOfSeveralMessagesIsReadInOrderUpToTheFirstFault) {
  std::string packet;
  // This form of Encode appends to the packet, so the four messages lie one behind the other
  // without a separator. The reader finds each boundary from the encoding alone.
  MessageCodec::Encode(msg::Destroy{1}, &packet);
  MessageCodec::Encode(msg::SendState{2, Value(int32_t{5})}, &packet);
  // A text where an int32 is declared. The bytes are sound MessagePack, so the fault shows only
  // when the argument is compared with the declaration.
  MessageCodec::Encode(Message{Op::Destroy, {"three"}}, &packet);
  // Valid by itself, but it stands behind the fault and must not be handed out.
  MessageCodec::Encode(msg::Destroy{4}, &packet);
  PacketReader reader(packet.data(), packet.size());
  msg::ClientMessage m;
  std::string error;
  ASSERT_TRUE(reader.Next(&m, &error));
  EXPECT_EQ(std::get<msg::Destroy>(m).viewId, 1);
  ASSERT_TRUE(reader.Next(&m, &error));
  EXPECT_EQ(std::get<msg::SendState>(m).state, Value(int32_t{5}));
  EXPECT_FALSE(reader.Next(&m, &error));
  // Done is true although the bytes of the fourth message were not read, so a loop that runs until
  // Done ends at the fault.
  EXPECT_TRUE(reader.Done());
}

}  // namespace
}  // namespace realtime
