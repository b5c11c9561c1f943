#pragma once
// Result: a value, or the error E that explains why there is none.

#include <optional>
#include <utility>

namespace backend {

struct Done {};

template <typename T, typename E>
class Result {
 public:
  Result(T value) : _value(std::move(value)) {}
  Result(E error) : _error(std::move(error)) {}

  bool Ok() const { return _value.has_value(); }
  // Reading the value of a failure is a fault of the caller: it throws std::bad_optional_access.
  const T& Value() const { return _value.value(); }
  T& Value() { return _value.value(); }
  const E& Error() const { return _error; }

 private:
  std::optional<T> _value;
  E _error;
};

}  // namespace backend
