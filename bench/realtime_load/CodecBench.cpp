// Micro-benchmark of the realtime message codec on the traffic that dominates a match: a client's packet of
// state passes and events as the server reads it, and a late joiner's join reply as the client reads it; both
// generically (plain values) and as their declarations (what the server and the client do).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "realtime/protocol/MessageCodec.h"

namespace realtime {
namespace {

// One client's traffic of a busy frame: eight state passes and two effect events.
std::string ClientPacket() {
  std::string packet;
  for (int32_t view = 1; view <= 8; ++view) {
    const Value pass(Value::Array{Vector3{1.5f, 0, -3.25f}, Rotation{0, 0.7f, 0, 0.7f}, false, true,
                                  int32_t{8750}, int32_t{10000}});
    MessageCodec::Encode(Message{Op::SendState, {view, pass}}, &packet);
  }
  for (int i = 0; i < 2; ++i) {
    const Value content(Value::Array{int32_t{7}, Value::Byte(3), int32_t{1}});
    MessageCodec::Encode(Message{Op::RaiseEvent, {Value::Byte(100), content, Value::Byte(0), int32_t{0}}},
                         &packet);
  }
  return packet;
}

// The join reply of a room of eight players with a few properties each.
std::string JoinReply() {
  Value::Array players;
  for (int32_t actor = 1; actor <= 8; ++actor) {
    players.push_back(Value(
        Value::Array{actor, "player-" + std::to_string(actor),
                     Value(Value::Table{
                         {Value("T"), "R"}, {Value("wins"), int32_t{3}}, {Value("sharedobject"), actor}})}));
  }
  const Value roomProps(Value::Table{{Value("B"), int32_t{4}},
                                     {Value("R"), int32_t{4}},
                                     {Value("l"), int32_t{0}},
                                     {Value("m"), int32_t{1}}});
  return MessageCodec::Encode(Message{Op::JoinedRoom,
                                      {"room-00000000deadbeef", int32_t{8}, int32_t{1}, int32_t{8}, true,
                                       true, roomProps, Value(players), int32_t{3585}}});
}

void BM_DecodeClientPacket(benchmark::State& state) {
  const std::string packet = ClientPacket();
  std::vector<Message> out;
  std::string error;
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(MessageCodec::Decode(packet.data(), packet.size(), &out, &error));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_DecodeClientPacket);

void BM_DecodeJoinReply(benchmark::State& state) {
  const std::string packet = JoinReply();
  std::vector<Message> out;
  std::string error;
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(MessageCodec::Decode(packet.data(), packet.size(), &out, &error));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_DecodeJoinReply);

// What the server does with a client's packet: each message read and checked as its declaration.
void BM_ReadClientPacketDeclared(benchmark::State& state) {
  const std::string packet = ClientPacket();
  msg::ClientMessage m;
  std::string error;
  for (auto _ : state) {
    PacketReader reader(packet.data(), packet.size());
    while (!reader.Done()) benchmark::DoNotOptimize(reader.Next(&m, &error));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_ReadClientPacketDeclared);

// What the client does with a join reply.
void BM_ReadJoinReplyDeclared(benchmark::State& state) {
  const std::string packet = JoinReply();
  msg::ServerMessage m;
  std::string error;
  for (auto _ : state) {
    PacketReader reader(packet.data(), packet.size());
    benchmark::DoNotOptimize(reader.Next(&m, &error));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_ReadJoinReplyDeclared);

void BM_EncodeStateDeclared(benchmark::State& state) {
  const Value pass(Value::Array{Vector3{1.5f, 0, -3.25f}, Rotation{0, 0.7f, 0, 0.7f}, false, true,
                                int32_t{8750}, int32_t{10000}});
  const msg::State message{5, pass, 2};
  std::string out;
  for (auto _ : state) {
    out.clear();
    MessageCodec::Encode(message, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeStateDeclared);

void BM_EncodeState(benchmark::State& state) {
  const Value pass(Value::Array{Vector3{1.5f, 0, -3.25f}, Rotation{0, 0.7f, 0, 0.7f}, false, true,
                                int32_t{8750}, int32_t{10000}});
  std::string out;
  for (auto _ : state) {
    out.clear();
    MessageCodec::Encode(Message{Op::State, {int32_t{5}, pass, int32_t{2}}}, &out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeState);

}  // namespace
}  // namespace realtime

BENCHMARK_MAIN();
