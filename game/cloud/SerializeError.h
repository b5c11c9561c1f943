#pragma once
// SerializeError: a JSON text that cannot be read as the expected record; thrown by SerializeHelper::Parse.

#include <stdexcept>
#include <string>

namespace game {

class SerializeError : public std::runtime_error {
 public:
  explicit SerializeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace game
