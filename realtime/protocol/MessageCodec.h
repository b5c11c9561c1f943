#pragma once
// MessageCodec: MessagePack encoding of protocol messages; a packet holds one or more messages back to back.
// Declared messages (Messages.h) are written and read through their field visitor; the generic Message form
// serves tools and tests that must also craft what no declaration allows. Decoding trusts nothing from the
// wire: lengths, depth, kinds and integer ranges are all checked.

#include <concepts>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "realtime/protocol/FieldWriter.h"
#include "realtime/protocol/Message.h"
#include "realtime/protocol/Messages.h"
#include "realtime/protocol/PacketReader.h"

namespace realtime {

template <typename T>
concept DeclaredMessage = requires {
  { T::kOp } -> std::convertible_to<Op>;
  { T::kName } -> std::convertible_to<const char*>;
};

class MessageCodec {
 public:
  // Appends the encoding of `message` to `out`.
  template <DeclaredMessage T>
  static void Encode(const T& message, std::string* out) {
    WireWriter writer(out);
    FieldWriter fields(writer);
    writer.ArrayHeader(FieldWriter::Count(message) + 1);
    writer.UnsignedByte(static_cast<uint8_t>(T::kOp));
    T::Fields(message, fields);
  }
  template <DeclaredMessage T>
  static std::string Encode(const T& message) {
    std::string out;
    Encode(message, &out);
    return out;
  }

  // Reads bytes that must hold exactly one message of type T.
  template <DeclaredMessage T>
  static bool DecodeOne(const std::string& bytes, T* out, std::string* error) {
    PacketReader reader(bytes.data(), bytes.size());
    std::variant<T> one;
    if (!reader.Next(&one, error)) return false;
    if (!reader.Done()) {
      if (error) *error = "more than one message";
      return false;
    }
    *out = std::move(std::get<0>(one));
    return true;
  }

  static void Encode(const Message& message, std::string* out);
  static std::string Encode(const Message& message);
  // Decodes every message of a packet generically. On failure returns false with a reason in `error`; `out`
  // then holds the messages decoded before the fault.
  static bool Decode(const char* data, size_t size, std::vector<Message>* out, std::string* error);
};

}  // namespace realtime
