#pragma once
// WireWriter: appends MessagePack items of the protocol's kinds to a byte string (the inverse of WireReader).

#include <cstdint>
#include <string>
#include <string_view>

#include "realtime/protocol/Value.h"

namespace realtime {

class WireWriter {
 public:
  // MessagePack extension type numbers of the kinds MessagePack has no own format for.
  static constexpr int8_t kExtVector3 = 1;   // 3 little-endian float32
  static constexpr int8_t kExtRotation = 2;  // 4 little-endian float32 (x, y, z, w)
  static constexpr int8_t kExtByte = 3;      // 1 byte, kept apart from int32

  explicit WireWriter(std::string* out) : _out(out) {}

  void ArrayHeader(uint32_t count);
  void MapHeader(uint32_t count);
  void Nil();
  void Bool(bool v);
  void Int(int32_t v);
  void UnsignedByte(uint8_t v);  // a plain MessagePack integer (the operation code)
  void Byte(uint8_t v);          // the byte extension
  void Float(float v);
  void String(std::string_view v);
  void Vector(const Vector3& v);
  void Rotation(const realtime::Rotation& v);
  void Write(const Value& v);

 private:
  std::string* _out;
};

}  // namespace realtime
