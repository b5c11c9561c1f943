/*
 * Turns a NetValue into text for messages and reads array elements by index. KindName and ToString
 * both dispatch with std::visit on the held alternative, so a kind added to NetValue::Data needs a
 * Printer overload and a NetKindName branch, which otherwise yields "?". Arrays and tables print
 * by calling ToString on their elements, so nested values recurse.
 */
#include "game/base/NetValue.h"

#include <fmt/format.h>

namespace game {
namespace {

struct KindNameOf {
  const char* operator()(std::monostate) const { return "null"; }
  template <typename T>
  const char* operator()(const T&) const {
    return NetKindName<T>();
  }
};

struct Printer {
  std::string operator()(std::monostate) const { return "null"; }
  std::string operator()(bool v) const { return v ? "true" : "false"; }
  // The prefix keeps a byte apart from an int32: Byte(5) prints as byte 5, the int32 5 as plain 5.
  std::string operator()(uint8_t v) const { return fmt::format("byte {}", v); }
  std::string operator()(int32_t v) const { return std::to_string(v); }
  std::string operator()(float v) const { return fmt::format("{}f", v); }
  std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
  std::string operator()(const NetVector3& v) const { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
  std::string operator()(const NetRotation& v) const {
    return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w);
  }
  std::string operator()(const NetValue::Array& v) const {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i].ToString();
    return out + "]";
  }
  std::string operator()(const NetValue::Table& v) const {
    std::string out = "{";
    for (size_t i = 0; i < v.size(); ++i) {
      out += (i ? ", " : "") + v[i].first.ToString() + ": " + v[i].second.ToString();
    }
    return out + "}";
  }
};

}  // namespace

const NetValue& NetValue::At(size_t index) const {
  // A function-local static outlives the call, so the null result can be returned by reference.
  static const NetValue kNull;
  const Array* array = TryGet<Array>();
  if (!array || index >= array->size()) return kNull;
  return (*array)[index];
}

const char* NetValue::KindName() const {
  return std::visit(KindNameOf{}, _data);
}

std::string NetValue::ToString() const {
  return std::visit(Printer{}, _data);
}

}  // namespace game
