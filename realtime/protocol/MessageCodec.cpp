/*
 * Turns generic messages into packet bytes and back, with WireWriter producing the bytes and
 * PacketReader parsing them.
 */
#include "realtime/protocol/MessageCodec.h"

namespace realtime {

void MessageCodec::Encode(const Message& message, std::string* out) {
  WireWriter writer(out);
  // The operation code counts as an item, so two arguments give a header of 3.
  writer.ArrayHeader(static_cast<uint32_t>(message.args.size() + 1));
  writer.UnsignedByte(static_cast<uint8_t>(message.op));
  for (const Value& arg : message.args) writer.Write(arg);
}

std::string MessageCodec::Encode(const Message& message) {
  std::string out;
  Encode(message, &out);
  return out;
}

bool MessageCodec::Decode(const char* data, size_t size, std::vector<Message>* out, std::string* error) {
  PacketReader reader(data, size);
  // Empty input still enters the loop and fails, since Done() needs at least one message read.
  while (!reader.Done()) {
    Message message;
    if (!reader.Next(&message, error)) return false;
    out->push_back(std::move(message));
  }
  return true;
}

}  // namespace realtime
