/*
 * Reads the members of one JSON object and throws FieldError at the first that is missing, of the
 * wrong type or out of range. Required members are looked up by Member, and PathOf supplies the
 * name an error carries. The reader keeps a reference to the JSON, so that value must outlive the
 * reader and the references Array and Object return.
 */
#include "backend/api/FieldReader.h"

#include <fmt/format.h>

namespace backend {

// An empty path prints as (body), while Field() still returns the empty string.
FieldError::FieldError(const std::string& field, const std::string& problem)
    : std::runtime_error(fmt::format("field '{}' {}", field.empty() ? "(body)" : field, problem)),
      _field(field) {}

FieldReader::FieldReader(const nlohmann::json& value, std::string path)
    : _object(value), _path(std::move(path)) {
  if (!_object.is_object()) throw FieldError(_path, "must be an object");
}

std::string FieldReader::PathOf(const char* name) const {
  return _path.empty() ? name : _path + "." + name;
}

// A member holding null counts as present and is returned; the caller's type check then refuses
// it.
const nlohmann::json& FieldReader::Member(const char* name) const {
  auto it = _object.find(name);
  if (it == _object.end()) throw FieldError(PathOf(name), "is missing");
  return *it;
}

std::string FieldReader::String(const char* name) const {
  return StringValue(Member(name), PathOf(name));
}

// Absent and null both give nullopt; a number or any other type still throws.
std::optional<std::string> FieldReader::NullableString(const char* name) const {
  auto it = _object.find(name);
  if (it == _object.end() || it->is_null()) return std::nullopt;
  return StringValue(*it, PathOf(name));
}

int64_t FieldReader::Integer(const char* name, int64_t minimum, int64_t maximum) const {
  return IntegerValue(Member(name), PathOf(name), minimum, maximum);
}

bool FieldReader::Bool(const char* name) const {
  const auto& value = Member(name);
  if (!value.is_boolean()) throw FieldError(PathOf(name), "must be true or false");
  return value.get<bool>();
}

const nlohmann::json& FieldReader::Array(const char* name) const {
  const auto& value = Member(name);
  if (!value.is_array()) throw FieldError(PathOf(name), "must be an array");
  return value;
}

const nlohmann::json& FieldReader::Object(const char* name) const {
  const auto& value = Member(name);
  if (!value.is_object()) throw FieldError(PathOf(name), "must be an object");
  return value;
}

std::string FieldReader::StringValue(const nlohmann::json& value, const std::string& path) {
  if (!value.is_string()) throw FieldError(path, "must be a string");
  return value.get<std::string>();
}

int64_t FieldReader::IntegerValue(const nlohmann::json& value, const std::string& path, int64_t minimum,
                                  int64_t maximum) {
  int64_t number = 0;
  // The parser stores non-negative integers as unsigned, and is_number_integer is true for them
  // too, so this test comes first: 9223372036854775808 is refused here instead of turning
  // negative. Floating-point values such as 1.0 reach the throw below.
  if (value.is_number_unsigned()) {
    uint64_t raw = value.get<uint64_t>();
    if (raw > static_cast<uint64_t>(INT64_MAX)) throw FieldError(path, "is out of range");
    number = static_cast<int64_t>(raw);
  } else if (value.is_number_integer()) {
    number = value.get<int64_t>();
  } else {
    throw FieldError(path, "must be an integer");
  }
  if (number < minimum || number > maximum) {
    throw FieldError(path, fmt::format("must be between {} and {}", minimum, maximum));
  }
  return number;
}

}  // namespace backend
