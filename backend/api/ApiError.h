#pragma once
// ApiError: a refused or failed request as the service reports it: HTTP status, machine code, readable text.

#include <nlohmann/json.hpp>

#include <string>

namespace backend {

struct ApiError {
  int status = 500;
  std::string code;
  std::string message;

  // {"error": {"code": ..., "message": ...}}
  nlohmann::json ToJson() const;
};

ApiError BadRequest(const std::string& message);
ApiError InternalError(const std::string& message);

}  // namespace backend
