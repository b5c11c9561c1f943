#include "realtime/protocol/MessageCodec.h"

#include <cstring>
#include <limits>
#include <msgpack.hpp>
#include <stdexcept>

namespace realtime {
namespace {

struct StringStream {
  std::string* out;
  void write(const char* data, size_t size) { out->append(data, size); }
};
using Packer = msgpack::packer<StringStream>;

void PutFloat(char* at, float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

float GetFloat(const char* at) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(at[i])) << (8 * i);
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void PackFloats(Packer& packer, int8_t type, const float* values, size_t count) {
  char body[16];
  for (size_t i = 0; i < count; ++i) PutFloat(body + 4 * i, values[i]);
  packer.pack_ext(4 * count, type);
  packer.pack_ext_body(body, 4 * count);
}

// msgpack-cxx packs a float with an integral value as an integer; a float must stay a float32 on the wire.
void PackFloat32(StringStream& stream, float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  const char bytes[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                         static_cast<char>(bits)};
  stream.write(bytes, sizeof bytes);
}

void PackValue(StringStream& stream, Packer& packer, const Value& value) {
  switch (value.Kind()) {
    case ValueKind::Null:
      packer.pack_nil();
      return;
    case ValueKind::Bool:
      value.AsBool() ? packer.pack_true() : packer.pack_false();
      return;
    case ValueKind::Byte: {
      char b = static_cast<char>(value.AsByte());
      packer.pack_ext(1, MessageCodec::kExtByte);
      packer.pack_ext_body(&b, 1);
      return;
    }
    case ValueKind::Int:
      packer.pack_int32(value.AsInt());
      return;
    case ValueKind::Float:
      PackFloat32(stream, value.AsFloat());
      return;
    case ValueKind::String: {
      const std::string& s = value.AsString();
      packer.pack_str(static_cast<uint32_t>(s.size()));
      packer.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
      return;
    }
    case ValueKind::Vector3: {
      Vector3 v = value.AsVector3();
      float f[3] = {v.x, v.y, v.z};
      PackFloats(packer, MessageCodec::kExtVector3, f, 3);
      return;
    }
    case ValueKind::Rotation: {
      Rotation r = value.AsRotation();
      float f[4] = {r.x, r.y, r.z, r.w};
      PackFloats(packer, MessageCodec::kExtRotation, f, 4);
      return;
    }
    case ValueKind::Array:
      packer.pack_array(static_cast<uint32_t>(value.AsArray().size()));
      for (const auto& item : value.AsArray()) PackValue(stream, packer, item);
      return;
    case ValueKind::Table:
      packer.pack_map(static_cast<uint32_t>(value.AsTable().size()));
      for (const auto& [k, v] : value.AsTable()) {
        PackValue(stream, packer, k);
        PackValue(stream, packer, v);
      }
      return;
  }
}

struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Value FromExt(const msgpack::object_ext& ext) {
  switch (ext.type()) {
    case MessageCodec::kExtByte:
      if (ext.size != 1) throw DecodeError("byte extension of wrong size");
      return Value::Byte(static_cast<uint8_t>(ext.data()[0]));
    case MessageCodec::kExtVector3:
      if (ext.size != 12) throw DecodeError("vector extension of wrong size");
      return Value(Vector3{GetFloat(ext.data()), GetFloat(ext.data() + 4), GetFloat(ext.data() + 8)});
    case MessageCodec::kExtRotation:
      if (ext.size != 16) throw DecodeError("rotation extension of wrong size");
      return Value(Rotation{GetFloat(ext.data()), GetFloat(ext.data() + 4), GetFloat(ext.data() + 8),
                            GetFloat(ext.data() + 12)});
    default:
      throw DecodeError("unknown extension type");
  }
}

Value FromObject(const msgpack::object& o, size_t depth) {
  if (depth > kMaxDepth) throw DecodeError("nesting too deep");
  switch (o.type) {
    case msgpack::type::NIL:
      return Value();
    case msgpack::type::BOOLEAN:
      return Value(o.via.boolean);
    case msgpack::type::POSITIVE_INTEGER:
      if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw DecodeError("integer out of int32 range");
      return Value(static_cast<int32_t>(o.via.u64));
    case msgpack::type::NEGATIVE_INTEGER:
      if (o.via.i64 < std::numeric_limits<int32_t>::min()) throw DecodeError("integer out of int32 range");
      return Value(static_cast<int32_t>(o.via.i64));
    case msgpack::type::FLOAT32:
      return Value(static_cast<float>(o.via.f64));
    case msgpack::type::STR:
      return Value(std::string(o.via.str.ptr, o.via.str.size));
    case msgpack::type::EXT:
      return FromExt(o.via.ext);
    case msgpack::type::ARRAY: {
      Value::Array items;
      items.reserve(o.via.array.size);
      for (uint32_t i = 0; i < o.via.array.size; ++i)
        items.push_back(FromObject(o.via.array.ptr[i], depth + 1));
      return Value(std::move(items));
    }
    case msgpack::type::MAP: {
      Value::Table entries;
      entries.reserve(o.via.map.size);
      for (uint32_t i = 0; i < o.via.map.size; ++i) {
        const auto& kv = o.via.map.ptr[i];
        entries.emplace_back(FromObject(kv.key, depth + 1), FromObject(kv.val, depth + 1));
      }
      return Value(std::move(entries));
    }
    default:
      throw DecodeError("unsupported MessagePack type");
  }
}

Message ToMessage(const msgpack::object& o) {
  if (o.type != msgpack::type::ARRAY || o.via.array.size == 0) throw DecodeError("message is not an array");
  const msgpack::object& op = o.via.array.ptr[0];
  if (op.type != msgpack::type::POSITIVE_INTEGER || op.via.u64 > 255) throw DecodeError("bad operation code");
  Message message;
  message.op = static_cast<Op>(op.via.u64);
  message.args.reserve(o.via.array.size - 1);
  for (uint32_t i = 1; i < o.via.array.size; ++i) message.args.push_back(FromObject(o.via.array.ptr[i], 1));
  return message;
}

}  // namespace

void MessageCodec::Encode(const Message& message, std::string* out) {
  StringStream stream{out};
  Packer packer(stream);
  packer.pack_array(static_cast<uint32_t>(message.args.size() + 1));
  packer.pack_uint8(static_cast<uint8_t>(message.op));
  for (const auto& arg : message.args) PackValue(stream, packer, arg);
}

std::string MessageCodec::Encode(const Message& message) {
  std::string out;
  Encode(message, &out);
  return out;
}

bool MessageCodec::Decode(const char* data, size_t size, std::vector<Message>* out, std::string* error) {
  const msgpack::unpack_limit limit(kMaxArrayLength, kMaxMapLength, kMaxStringBytes, 0, 17,
                                    kMaxDepth + 1);  // ext counts its type byte
  if (size == 0) {
    if (error) *error = "empty packet";
    return false;
  }
  size_t offset = 0;
  try {
    while (offset < size) {
      if (out->size() >= kMaxMessagesPerPacket) throw DecodeError("too many messages in one packet");
      msgpack::object_handle handle = msgpack::unpack(data, size, offset, nullptr, nullptr, limit);
      out->push_back(ToMessage(handle.get()));
    }
    return true;
  } catch (const std::exception& e) {
    // msgpack reports truncation and every exceeded limit as exceptions; they end here.
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace realtime
