#pragma once
// FieldReader: typed, range-checked access to the members of one JSON object. A missing member or a wrong
// type throws FieldError naming the member's full path ("items[2].prices[0].amount"), caught where a body is
// parsed.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace backend {

class FieldError : public std::runtime_error {
 public:
  FieldError(const std::string& field, const std::string& problem);
  const std::string& Field() const { return _field; }

 private:
  std::string _field;
};

class FieldReader {
 public:
  // Throws FieldError when `value` is not an object. `path` is "" for the body itself.
  FieldReader(const nlohmann::json& value, std::string path);

  std::string String(const char* name) const;
  std::optional<std::string> NullableString(const char* name) const;
  int64_t Integer(const char* name, int64_t minimum, int64_t maximum) const;
  bool Bool(const char* name) const;
  const nlohmann::json& Array(const char* name) const;
  const nlohmann::json& Object(const char* name) const;

  std::string PathOf(const char* name) const;

  // Helpers for values that are not members (array elements, map values).
  static std::string StringValue(const nlohmann::json& value, const std::string& path);
  static int64_t IntegerValue(const nlohmann::json& value, const std::string& path, int64_t minimum,
                              int64_t maximum);

 private:
  const nlohmann::json& Member(const char* name) const;

  const nlohmann::json& _object;
  std::string _path;
};

}  // namespace backend
