#pragma once
// MessageCodec: MessagePack encoding of protocol messages; a packet holds one or more messages back to back.
// Decoding trusts nothing from the wire: lengths, depth, kinds and integer ranges are all checked.

#include <cstddef>
#include <string>
#include <vector>

#include "realtime/protocol/Message.h"

namespace realtime {

class MessageCodec {
 public:
  // MessagePack extension type numbers of the kinds MessagePack has no own format for.
  static constexpr int8_t kExtVector3 = 1;   // 3 little-endian float32
  static constexpr int8_t kExtRotation = 2;  // 4 little-endian float32 (x, y, z, w)
  static constexpr int8_t kExtByte = 3;      // 1 byte, kept apart from int32

  // Appends the encoding of `message` to `out`.
  static void Encode(const Message& message, std::string* out);
  static std::string Encode(const Message& message);

  // Decodes every message of a packet. On failure returns false with a reason in `error`; `out` then holds
  // the messages decoded before the fault.
  static bool Decode(const char* data, size_t size, std::vector<Message>* out, std::string* error);
};

}  // namespace realtime
