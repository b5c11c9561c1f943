/*
 * Parses a packet one message at a time and turns a WireError into a false return with a reason.
 * Next starts with ReadHeader, which counts the message and checks its array and operation code;
 * on a fault, Failed marks the walk as done and names the message and field being read, if known.
 */
#include "realtime/protocol/PacketReader.h"

#include <fmt/format.h>

namespace realtime {

PacketReader::Header PacketReader::ReadHeader() {
  // Cleared first, so a fault in this header is not blamed on the previous message's field.
  _message = nullptr;
  _field = nullptr;
  if (_messages == 0 && _reader.AtEnd()) throw WireError("empty packet");
  if (_messages >= kMaxMessagesPerPacket) throw WireError("too many messages in one packet");
  ++_messages;
  if (_reader.PeekType() != WireReader::Type::Array) throw WireError("message is not an array");
  const uint32_t count = _reader.ReadArrayHeader();
  if (count == 0) throw WireError("message is not an array");
  if (_reader.PeekType() != WireReader::Type::Int) throw WireError("bad operation code");
  const int32_t op = _reader.ReadInt();
  // Checked before the narrowing cast, which would turn 300 into 44.
  if (op < 0 || op > UINT8_MAX) throw WireError("bad operation code");
  return Header{static_cast<Op>(op), count - 1};
}

bool PacketReader::Next(Message* out, std::string* error) {
  try {
    const Header header = ReadHeader();
    out->op = header.op;
    out->args.clear();
    out->args.reserve(header.args);
    for (uint32_t i = 0; i < header.args; ++i) out->args.push_back(_reader.ReadValue(1));
    return true;
  } catch (const WireError& e) {
    return Failed(e, error);
  }
}

bool PacketReader::Failed(const WireError& e, std::string* error) {
  // Set before the early return, so Done() ends the caller's loop even when no error text is
  // wanted.
  _failed = true;
  if (!error) return false;
  if (_message && _field) {
    *error = fmt::format("{}.{}: {}", _message, _field, e.what());
  } else if (_message) {
    *error = fmt::format("{}: {}", _message, e.what());
  } else {
    *error = e.what();
  }
  return false;
}

std::string PacketReader::UnexpectedOp(Op op) {
  return fmt::format("operation {} is not expected here", static_cast<int>(op));
}

}  // namespace realtime
