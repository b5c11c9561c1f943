/*
 * Encodes values as MessagePack by appending to the caller's string, which must outlive the
 * writer. Most items go through a msgpack packer over a small stream adapter; nil, bool and float
 * are written by hand. Write picks the method for a value's kind and calls itself for the contents
 * of arrays and tables. Headers and contents are separate calls, so whoever writes a header must
 * follow it with exactly the announced number of items.
 */
#include "realtime/protocol/WireWriter.h"

#include <cstring>
#include <msgpack.hpp>

namespace realtime {
namespace {

// The packer needs only a write(data, size) member from its stream, and this one forwards it to
// the string.
struct StringStream {
  std::string* out;
  void write(const char* data, size_t size) { out->append(data, size); }
};
using Packer = msgpack::packer<StringStream>;

// Takes at most 4 floats, the capacity of body. Three floats make 12 bytes, for which MessagePack
// has no fixed extension format, so a length byte is written; four make 16, which has one. ReadExt
// accepts both forms.
void PackFloats(std::string* out, int8_t type, const float* values, size_t count) {
  char body[16];
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits = 0;
    std::memcpy(&bits, &values[i], sizeof bits);
    // Least significant byte first on any host, matching LittleEndianFloat in the reader.
    for (int b = 0; b < 4; ++b) body[4 * i + b] = static_cast<char>((bits >> (8 * b)) & 0xff);
  }
  StringStream stream{out};
  Packer packer(stream);
  packer.pack_ext(4 * count, type);
  packer.pack_ext_body(body, 4 * count);
}

}  // namespace

void WireWriter::ArrayHeader(uint32_t count) {
  StringStream stream{_out};
  Packer(stream).pack_array(count);
}

// The count is of pairs: a header of 3 must be followed by 6 items, each key before its value.
void WireWriter::MapHeader(uint32_t count) {
  StringStream stream{_out};
  Packer(stream).pack_map(count);
}

void WireWriter::Nil() {
  _out->push_back(static_cast<char>(0xc0));
}

void WireWriter::Bool(bool v) {
  _out->push_back(static_cast<char>(v ? 0xc3 : 0xc2));
}

// The packer chooses the shortest format, so 5 takes a single byte; ReadInt accepts them all.
void WireWriter::Int(int32_t v) {
  StringStream stream{_out};
  Packer(stream).pack_int32(v);
}

void WireWriter::UnsignedByte(uint8_t v) {
  StringStream stream{_out};
  Packer(stream).pack_uint8(v);
}

// Writes three bytes, d4 03 and the value, so that the reader gives back a byte and not an
// integer.
void WireWriter::Byte(uint8_t v) {
  const char b = static_cast<char>(v);
  StringStream stream{_out};
  Packer packer(stream);
  packer.pack_ext(1, kExtByte);
  packer.pack_ext_body(&b, 1);
}

// msgpack-cxx packs a float with an integral value as an integer; a float must stay a float32 on the wire.
void WireWriter::Float(float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  // The format byte, then the bits with the most significant byte first: 1.0 becomes ca 3f 80 00
  // 00.
  const char bytes[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                         static_cast<char>(bits)};
  _out->append(bytes, sizeof bytes);
}

void WireWriter::String(std::string_view v) {
  StringStream stream{_out};
  Packer packer(stream);
  packer.pack_str(static_cast<uint32_t>(v.size()));
  packer.pack_str_body(v.data(), static_cast<uint32_t>(v.size()));
}

void WireWriter::Vector(const Vector3& v) {
  const float f[3] = {v.x, v.y, v.z};
  PackFloats(_out, kExtVector3, f, 3);
}

// The parameter type is qualified because inside the class the plain name Rotation means this
// method.
void WireWriter::Rotation(const realtime::Rotation& v) {
  const float f[4] = {v.x, v.y, v.z, v.w};
  PackFloats(_out, kExtRotation, f, 4);
}

void WireWriter::Write(const Value& v) {
  switch (v.Kind()) {
    case ValueKind::Null:
      return Nil();
    case ValueKind::Bool:
      return Bool(v.AsBool());
    case ValueKind::Byte:
      return Byte(v.AsByte());
    case ValueKind::Int:
      return Int(v.AsInt());
    case ValueKind::Float:
      return Float(v.AsFloat());
    case ValueKind::String:
      return String(v.AsString());
    case ValueKind::Vector3:
      return Vector(v.AsVector3());
    case ValueKind::Rotation:
      return Rotation(v.AsRotation());
    case ValueKind::Array:
      ArrayHeader(static_cast<uint32_t>(v.AsArray().size()));
      for (const Value& item : v.AsArray()) Write(item);
      return;
    case ValueKind::Table:
      MapHeader(static_cast<uint32_t>(v.AsTable().size()));
      for (const auto& [key, item] : v.AsTable()) {
        Write(key);
        Write(item);
      }
      return;
  }
}

}  // namespace realtime
