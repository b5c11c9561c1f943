#pragma once
// Result: a value or the ApiError that explains why there is none.

#include "backend/api/ApiError.h"

#include <optional>
#include <utility>

namespace backend {

struct Done {};

template <typename T>
class Result {
 public:
  Result(T value) : _value(std::move(value)) {}
  Result(ApiError error) : _error(std::move(error)) {}

  bool Ok() const { return _value.has_value(); }
  const T& Value() const { return *_value; }
  T& Value() { return *_value; }
  const ApiError& Error() const { return _error; }

 private:
  std::optional<T> _value;
  ApiError _error;
};

}  // namespace backend
