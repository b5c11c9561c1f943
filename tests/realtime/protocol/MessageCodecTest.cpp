// The message codec: exact kinds survive a round trip, and hostile bytes are refused without a crash.

#include <gtest/gtest.h>

#include "realtime/protocol/MessageCodec.h"

namespace realtime {
namespace {

// Tests the codec one level below the declarations, on loose messages made of an operation and a
// list of values. Decode takes a whole packet and either fills a vector with its messages or
// returns false with a reason. The first tests check that kind, value and order survive the trip;
// the later ones check that broken, oversized or overfull packets are refused as a whole.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

TEST(MessageCodecTest, EveryKindComesBackWithTheKindItWasSentWith) {
  const std::vector<Value> values = {
      Value(),
      true,
      false,
      Value::Byte(0),
      Value::Byte(255),
      int32_t{0},
      int32_t{127},
      int32_t{-1},
      int32_t{INT32_MAX},
      int32_t{INT32_MIN},
      0.0f,
      -1.5f,
      3.25e7f,
      "",
      "näme",
      Vector3{1.5f, -2, 1e-3f},
      Rotation{0.5f, -0.5f, 0.5f, -0.5f},
      Value(Value::Array{}),
      Value(Value::Array{int32_t{1}, Value::Byte(1), 1.0f, Value(Value::Array{Value(), "x"})}),
      Value(
          Value::Table{{Value("l"), int32_t{1}}, {int32_t{2}, Value::Byte(3)}, {Value::Byte(4), Vector3{}}}),
  };
  for (const Value& v : values) {
    std::vector<Message> out;
    std::string error;
    // RaiseEvent with a single argument does not match its declaration, yet it passes here: Decode
    // looks at the form of the values, not at what the operation expects.
    const std::string bytes = MessageCodec::Encode(Message{Op::RaiseEvent, {v}});
    ASSERT_TRUE(MessageCodec::Decode(bytes.data(), bytes.size(), &out, &error))
        << v.ToString() << ": " << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].op, Op::RaiseEvent);
    ASSERT_EQ(out[0].args.size(), 1u);
    // A byte and an int32 may hold the same number, so the kind is checked by itself and a mix-up
    // is reported as such.
    EXPECT_EQ(out[0].args[0].Kind(), v.Kind()) << v.ToString();
    EXPECT_EQ(out[0].args[0], v) << v.ToString() << " came back as " << out[0].args[0].ToString();
  }
  // Same number, three kinds: they must stay apart.
  EXPECT_FALSE(Value::Byte(5) == Value(int32_t{5}));
  EXPECT_FALSE(Value(5.0f) == Value(int32_t{5}));
}

TEST(MessageCodecTest, OnePacketCarriesSeveralMessagesInOrder) {
  std::string packet;
  for (int32_t i = 0; i < 50; ++i)
    MessageCodec::Encode(Message{Op::SendState, {i, Value(Value::Array{i})}}, &packet);
  std::vector<Message> out;
  std::string error;
  ASSERT_TRUE(MessageCodec::Decode(packet.data(), packet.size(), &out, &error)) << error;
  ASSERT_EQ(out.size(), 50u);
  // Each message was given its index as first argument, so a lost, doubled or swapped message
  // shows up at its position.
  for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(out[i].args.at(0), Value(i));
}

TEST(MessageCodecTest, HostileBytesAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // 0x91 opens an array of one element, so each byte sits inside the one before it.
  std::string deep(40, static_cast<char>(0x91));  // forty nested one-element arrays
  // The wrapping makes it a proper message: an array of two, operation 0x09, and the nest as its
  // argument, closed by the innermost 0x01. Only the depth is left to refuse.
  deep = Bytes({0x92, 0x09}) + deep + Bytes({0x01});
  // Several cases claim far more than they carry: 0xdd with four 0xff bytes announces 4294967295
  // elements and ends there. The integer cases hold 2^32 and -2^33, both outside int32. In the
  // last case a valid message comes first, and the packet is still refused.
  const Case cases[] = {
      {"empty", ""},
      {"truncated array", Bytes({0x93, 0x09, 0x01})},
      {"truncated string", Bytes({0x92, 0x09, 0xa5, 'a', 'b'})},
      {"not an array", Bytes({0x09})},
      {"empty array", Bytes({0x90})},
      {"operation code as a string", Bytes({0x91, 0xa1, 'x'})},
      {"operation code too big", Bytes({0x91, 0xcd, 0x01, 0x00})},
      {"array claiming four billion elements", Bytes({0xdd, 0xff, 0xff, 0xff, 0xff})},
      {"map claiming four billion entries", Bytes({0x92, 0x09, 0xdf, 0xff, 0xff, 0xff, 0xff})},
      {"string claiming two gigabytes", Bytes({0x92, 0x09, 0xdb, 0x7f, 0xff, 0xff, 0xff, 'a'})},
      {"binary data", Bytes({0x92, 0x09, 0xc4, 0x01, 0x00})},
      {"integer beyond int32", Bytes({0x92, 0x09, 0xcf, 0, 0, 0, 1, 0, 0, 0, 0})},
      {"negative integer beyond int32", Bytes({0x92, 0x09, 0xd3, 0xff, 0xff, 0xff, 0xfe, 0, 0, 0, 0})},
      {"double", Bytes({0x92, 0x09, 0xcb, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0})},
      {"unknown extension type", Bytes({0x92, 0x09, 0xd4, 0x7f, 0x00})},
      {"vector extension of wrong size", Bytes({0x92, 0x09, 0xd6, 0x01, 0, 0, 0, 0})},
      {"byte extension of wrong size", Bytes({0x92, 0x09, 0xd5, 0x03, 0, 0})},
      {"nesting too deep", deep},
      {"reserved format byte", Bytes({0x92, 0x09, 0xc1})},
      {"good message then garbage", MessageCodec::Encode(Message{Op::LeaveRoom, {}}) + Bytes({0xc1})},
  };
  for (const Case& c : cases) {
    std::vector<Message> out;
    std::string error;
    EXPECT_FALSE(MessageCodec::Decode(c.bytes.data(), c.bytes.size(), &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(MessageCodecTest, TooManyMessagesInOnePacketAreRefused) {
  std::string packet;
  // The <= makes it one message more than the limit. LeaveRoom takes two bytes, so the packet
  // stays small for its number of messages.
  for (size_t i = 0; i <= kMaxMessagesPerPacket; ++i)
    MessageCodec::Encode(Message{Op::LeaveRoom, {}}, &packet);
  std::vector<Message> out;
  std::string error;
  EXPECT_FALSE(MessageCodec::Decode(packet.data(), packet.size(), &out, &error));
}

}  // namespace
}  // namespace realtime
