#pragma once
// PacketReader: walks the messages of one packet in order, reading each straight into its declared struct
// (or, for tools and tests, into the generic Message). The first fault ends the walk.

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "realtime/protocol/FieldReader.h"
#include "realtime/protocol/Message.h"
#include "realtime/protocol/WireReader.h"

namespace realtime {

class PacketReader {
 public:
  PacketReader(const char* data, size_t size) : _reader(data, size) {}

  // True once every message was read or a fault was found. An empty packet is not done: reading it fails.
  bool Done() const { return _failed || (_messages > 0 && _reader.AtEnd()); }
  size_t Position() const { return _reader.Position(); }

  // Reads the next message as whichever alternative of `Variant` declares its operation. False with a reason
  // when the bytes are malformed, the operation is not one of the variant's, or the fields do not match.
  template <typename Variant>
  bool Next(Variant* out, std::string* error) {
    try {
      const Header header = ReadHeader();
      if (!ReadAlternative(header, out, std::make_index_sequence<std::variant_size_v<Variant>>{}))
        throw WireError(UnexpectedOp(header.op));
      return true;
    } catch (const WireError& e) {
      return Failed(e, error);
    }
  }
  // The next message with its arguments as plain values, whatever its operation.
  bool Next(Message* out, std::string* error);

 private:
  struct Header {
    Op op;
    uint32_t args;
  };
  Header ReadHeader();
  bool Failed(const WireError& e, std::string* error);
  static std::string UnexpectedOp(Op op);

  template <typename Variant, size_t... I>
  bool ReadAlternative(const Header& header, Variant* out, std::index_sequence<I...>) {
    return ((std::variant_alternative_t<I, Variant>::kOp == header.op && (Read<I>(header, out), true)) ||
            ...);
  }
  template <size_t I, typename Variant>
  void Read(const Header& header, Variant* out) {
    using T = std::variant_alternative_t<I, Variant>;
    _message = T::kName;
    FieldReader fields(_reader, header.args, 1, &_field);
    T::Fields(out->template emplace<I>(), fields);
    fields.Finish();
  }

  WireReader _reader;
  size_t _messages = 0;
  bool _failed = false;
  const char* _message = nullptr;  // the message and field being read, to name them in a fault
  const char* _field = nullptr;
};

}  // namespace realtime
