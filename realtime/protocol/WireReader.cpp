/*
 * Decodes MessagePack items from a byte range by moving one cursor forward. Peek and Take check
 * that the bytes are there, and the typed readers build on them: each looks at the format byte,
 * steps over it, then takes its length or payload. ReadValue uses PeekType to pick the typed
 * reader and calls itself for the contents of containers. Faults leave as WireError, possibly with
 * the cursor in the middle of an item, so a reader that has thrown cannot go on to the next item.
 */
#include "realtime/protocol/WireReader.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>

#include "realtime/protocol/Protocol.h"

namespace realtime {
namespace {

// MessagePack extension type numbers of the kinds MessagePack has no own format for.
constexpr int8_t kExtVector3 = 1;
constexpr int8_t kExtRotation = 2;
constexpr int8_t kExtByte = 3;

// Builds the bits by shifting, so the result does not depend on the host's byte order: 00 00 80 3f
// gives 0x3f800000, which is 1.0. The inner cast to uint8_t keeps a negative char from spreading
// its sign over the higher bytes. The caller must have checked that four bytes are there.
float LittleEndianFloat(const char* at) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(at[i])) << (8 * i);
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

const char* TypeName(WireReader::Type type) {
  switch (type) {
    case WireReader::Type::Nil:
      return "nil";
    case WireReader::Type::Bool:
      return "bool";
    case WireReader::Type::Int:
      return "integer";
    case WireReader::Type::Float:
      return "float";
    case WireReader::Type::String:
      return "string";
    case WireReader::Type::Array:
      return "array";
    case WireReader::Type::Map:
      return "map";
    case WireReader::Type::Ext:
      return "extension";
    case WireReader::Type::Other:
      break;
  }
  return "unsupported MessagePack type";
}

}  // namespace

uint8_t WireReader::Peek() const {
  if (_pos >= _size) throw WireError("truncated message");
  return static_cast<uint8_t>(_data[_pos]);
}

// Compares n with the bytes left instead of adding it to _pos, so a huge n cannot wrap around. The
// subtraction relies on _pos never exceeding _size, which holds because each direct ++_pos follows
// a successful Peek.
const char* WireReader::Take(size_t n) {
  if (n > _size - _pos) throw WireError("truncated message");
  const char* at = _data + _pos;
  _pos += n;
  return at;
}

// Folds n bytes, at most 8, most significant first: 01 2c gives 1 * 256 + 44 = 300.
uint64_t WireReader::TakeBigEndian(size_t n) {
  const char* at = Take(n);
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(at[i]);
  return v;
}

// Does not return, so the readers need no value after calling it. It must run before the format
// byte is consumed, because it looks at that byte again to name what was found.
void WireReader::Expected(const char* what) const {
  if (_pos >= _size) throw WireError(fmt::format("truncated message, expected {}", what));
  const Type found = PeekType();
  if (found == Type::Other) throw WireError("unsupported MessagePack type");
  throw WireError(fmt::format("expected {}, found {}", what, TypeName(found)));
}

WireReader::Type WireReader::PeekType() const {
  const uint8_t b = Peek();
  // These are the one-byte integers, 0 to 127 and -32 to -1. With them gone, b lies in 0x80 to
  // 0xdf, which is why the next tests need only an upper bound.
  if (b <= 0x7f || b >= 0xe0) return Type::Int;
  if (b <= 0x8f) return Type::Map;
  if (b <= 0x9f) return Type::Array;
  if (b <= 0xbf) return Type::String;
  switch (b) {
    case 0xc0:
      return Type::Nil;
    case 0xc2:
    case 0xc3:
      return Type::Bool;
    case 0xc7:
    case 0xc8:
    case 0xc9:
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8:
      return Type::Ext;
    case 0xca:
      return Type::Float;
    case 0xcc:
    case 0xcd:
    case 0xce:
    case 0xcf:
    case 0xd0:
    case 0xd1:
    case 0xd2:
    case 0xd3:
      return Type::Int;
    case 0xd9:
    case 0xda:
    case 0xdb:
      return Type::String;
    case 0xdc:
    case 0xdd:
      return Type::Array;
    case 0xde:
    case 0xdf:
      return Type::Map;
    default:
      return Type::Other;  // 0xc1 reserved, binary, float64
  }
}

bool WireReader::ReadNilIf() {
  if (Peek() != 0xc0) return false;
  ++_pos;
  return true;
}

bool WireReader::ReadBool() {
  const uint8_t b = Peek();
  if (b != 0xc2 && b != 0xc3) Expected("bool");
  ++_pos;
  return b == 0xc3;
}

// Accepts each MessagePack integer width, signed or unsigned, as long as the value fits int32; a
// sender is free to choose a wider format than it needs.
int32_t WireReader::ReadInt() {
  const uint8_t b = Peek();
  int64_t v = 0;
  if (b <= 0x7f) {
    ++_pos;
    return b;
  }
  if (b >= 0xe0) {
    ++_pos;
    // The byte is its own two's complement value: 0xff becomes -1 and 0xe0 becomes -32.
    return static_cast<int8_t>(b);
  }
  switch (b) {
    case 0xcc:
    case 0xcd:
    case 0xce:
    case 0xcf: {
      ++_pos;
      // The four formats in a row hold 1, 2, 4 and 8 bytes, so 0xce gives 1 << 2 = 4.
      const uint64_t u = TakeBigEndian(size_t{1} << (b - 0xcc));
      // Compared while still unsigned, so that 0xffffffff is refused and does not turn into -1.
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw WireError("integer out of int32 range");
      return static_cast<int32_t>(u);
    }
    case 0xd0:
    case 0xd1:
    case 0xd2:
    case 0xd3: {
      ++_pos;
      const size_t n = size_t{1} << (b - 0xd0);
      const uint64_t u = TakeBigEndian(n);
      // Sign-extend the n-byte two's complement value.
      const int shift = static_cast<int>(64 - 8 * n);
      // For the single byte 0xfe the shift is 56: the byte moves to the top, and the signed shift
      // back copies its sign bit down, giving -2.
      v = static_cast<int64_t>(u << shift) >> shift;
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw WireError("integer out of int32 range");
      return static_cast<int32_t>(v);
    }
    default:
      Expected("int32");
  }
}

float WireReader::ReadFloat() {
  if (Peek() != 0xca) Expected("float32");
  ++_pos;
  // MessagePack's own float32 is big-endian, unlike the floats inside the vector and rotation
  // extensions.
  const uint32_t bits = static_cast<uint32_t>(TakeBigEndian(4));
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string_view WireReader::ReadString() {
  const uint8_t b = Peek();
  size_t n = 0;
  if (b >= 0xa0 && b <= 0xbf) {
    ++_pos;
    // The short form keeps the length in the low five bits: 0xa5 announces 5 bytes.
    n = b & 0x1f;
  } else if (b >= 0xd9 && b <= 0xdb) {
    ++_pos;
    n = static_cast<size_t>(TakeBigEndian(size_t{1} << (b - 0xd9)));
  } else {
    Expected("string");
  }
  // Tested before Take, so an overlong string is reported as such even when its bytes are not all
  // there.
  if (n > kMaxStringBytes) throw WireError("string too long");
  const char* at = Take(n);
  return std::string_view(at, n);
}

uint32_t WireReader::ReadArrayHeader() {
  const uint8_t b = Peek();
  uint64_t n = 0;
  if (b >= 0x90 && b <= 0x9f) {
    ++_pos;
    n = b & 0x0f;
  } else if (b == 0xdc || b == 0xdd) {
    ++_pos;
    n = TakeBigEndian(b == 0xdc ? 2 : 4);
  } else {
    Expected("array");
  }
  if (n > kMaxArrayLength) throw WireError("array too long");
  // Every element takes at least one byte: a count beyond what is left is refused before anything is
  // reserved.
  if (n > _size - _pos) throw WireError("truncated message");
  return static_cast<uint32_t>(n);
}

uint32_t WireReader::ReadMapHeader() {
  const uint8_t b = Peek();
  uint64_t n = 0;
  if (b >= 0x80 && b <= 0x8f) {
    ++_pos;
    n = b & 0x0f;
  } else if (b == 0xde || b == 0xdf) {
    ++_pos;
    n = TakeBigEndian(b == 0xde ? 2 : 4);
  } else {
    Expected("map");
  }
  if (n > kMaxMapLength) throw WireError("map too long");
  // An entry takes at least two bytes, one for the key and one for the value. The doubling cannot
  // overflow, as n came from at most four bytes and is held in 64 bits.
  if (2 * n > _size - _pos) throw WireError("truncated message");
  return static_cast<uint32_t>(n);
}

// Reads the format byte, the length if the format does not imply it, the type byte and then the
// body. The size must equal expectedSize before the body is taken, so callers may index that many
// bytes without further checks.
WireReader::Ext WireReader::ReadExt(int8_t expectedType, uint32_t expectedSize, const char* what) {
  const uint8_t b = Peek();
  uint32_t size = 0;
  switch (b) {
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8:
      ++_pos;
      // The fixed formats hold 1, 2, 4, 8 or 16 bytes: 0xd8 gives 1 << 4 = 16, the size of a
      // rotation.
      size = 1u << (b - 0xd4);
      break;
    case 0xc7:
    case 0xc8:
    case 0xc9:
      ++_pos;
      size = static_cast<uint32_t>(TakeBigEndian(size_t{1} << (b - 0xc7)));
      break;
    default:
      Expected(what);
  }
  const auto type = static_cast<int8_t>(*Take(1));
  if (type != kExtVector3 && type != kExtRotation && type != kExtByte)
    throw WireError("unknown extension type");
  if (expectedType != 0 && type != expectedType) throw WireError(fmt::format("expected {}", what));
  if (size != expectedSize) throw WireError(fmt::format("{} extension of wrong size", what));
  return Ext{type, size, Take(size)};
}

uint8_t WireReader::ReadByte() {
  return static_cast<uint8_t>(ReadExt(kExtByte, 1, "byte").body[0]);
}

Vector3 WireReader::ReadVector3() {
  const char* at = ReadExt(kExtVector3, 12, "vector").body;
  return Vector3{LittleEndianFloat(at), LittleEndianFloat(at + 4), LittleEndianFloat(at + 8)};
}

Rotation WireReader::ReadRotation() {
  const char* at = ReadExt(kExtRotation, 16, "rotation").body;
  return Rotation{LittleEndianFloat(at), LittleEndianFloat(at + 4), LittleEndianFloat(at + 8),
                  LittleEndianFloat(at + 12)};
}

Value WireReader::ReadValue(size_t depth) {
  // Bounds the recursion, so deeply nested input ends in an error and not in an exhausted stack.
  if (depth > kMaxDepth) throw WireError("nesting too deep");
  switch (PeekType()) {
    case Type::Nil:
      ++_pos;
      return Value();
    case Type::Bool:
      return Value(ReadBool());
    case Type::Int:
      return Value(ReadInt());
    case Type::Float:
      return Value(ReadFloat());
    case Type::String:
      // Copies the text, because ReadString returns a view into the packet and the value may
      // outlive it.
      return Value(std::string(ReadString()));
    case Type::Ext: {
      // The extension's type byte follows its length; peek it without consuming the item.
      const uint8_t b = Peek();
      // The fixed formats have no length bytes, the others 1, 2 or 4. With 0xc8 there are 2, so
      // the type byte sits at _pos + 3 and four bytes must be present.
      const size_t lengthBytes = b >= 0xd4 ? 0 : size_t{1} << (b - 0xc7);
      if (_size - _pos < 2 + lengthBytes) throw WireError("truncated message");
      switch (static_cast<int8_t>(_data[_pos + 1 + lengthBytes])) {
        case kExtByte:
          return Value::Byte(ReadByte());
        case kExtVector3:
          return Value(ReadVector3());
        case kExtRotation:
          return Value(ReadRotation());
        default:
          throw WireError("unknown extension type");
      }
    }
    case Type::Array: {
      const uint32_t n = ReadArrayHeader();
      Value::Array items;
      items.reserve(n);
      for (uint32_t i = 0; i < n; ++i) items.push_back(ReadValue(depth + 1));
      return Value(std::move(items));
    }
    case Type::Map: {
      const uint32_t n = ReadMapHeader();
      Value::Table entries;
      entries.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        // Read in a statement of its own: as two arguments of one call, key and value could be
        // evaluated in either order and be swapped.
        Value key = ReadValue(depth + 1);
        entries.emplace_back(std::move(key), ReadValue(depth + 1));
      }
      return Value(std::move(entries));
    }
    case Type::Other:
      break;
  }
  throw WireError("unsupported MessagePack type");
}

}  // namespace realtime
