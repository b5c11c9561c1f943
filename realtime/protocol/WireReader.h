#pragma once
// WireReader: a bounds-checked MessagePack reader over one packet's bytes. It reads the kinds the protocol
// uses straight into typed fields, so decoding builds no intermediate object tree; every fault throws
// WireError, which the codec catches at its edge.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "realtime/protocol/Value.h"

namespace realtime {

struct WireError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class WireReader {
 public:
  // The MessagePack families the protocol carries; anything else (binary, doubles, reserved bytes) is Other.
  enum class Type { Nil, Bool, Int, Float, String, Array, Map, Ext, Other };

  WireReader(const char* data, size_t size) : _data(data), _size(size) {}

  bool AtEnd() const { return _pos >= _size; }
  size_t Position() const { return _pos; }
  // The family of the next item, without consuming it; throws at the end of the data.
  Type PeekType() const;

  // Each reads one item of exactly that kind or throws.
  bool ReadNilIf();  // consumes a nil and returns true, or leaves anything else in place
  bool ReadBool();
  int32_t ReadInt();
  uint8_t ReadByte();  // the byte extension, kept apart from int32
  float ReadFloat();
  // Points into the packet: valid while the packet's bytes are.
  std::string_view ReadString();
  Vector3 ReadVector3();
  Rotation ReadRotation();
  // Element counts, checked against the protocol's limits and the bytes that are left.
  uint32_t ReadArrayHeader();
  uint32_t ReadMapHeader();
  // Any value; `depth` counts the containers around it (a message argument is at depth 1).
  Value ReadValue(size_t depth);

 private:
  struct Ext {
    int8_t type;
    uint32_t size;
    const char* body;
  };
  uint8_t Peek() const;
  const char* Take(size_t n);
  uint64_t TakeBigEndian(size_t n);
  Ext ReadExt(int8_t expectedType, uint32_t expectedSize, const char* what);
  [[noreturn]] void Expected(const char* what) const;

  const char* _data;
  size_t _size;
  size_t _pos = 0;
};

}  // namespace realtime
