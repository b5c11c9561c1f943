/*
 * Builds the 400 and 500 errors and their JSON body, which carries code and message while status
 * stays outside it.
 */
#include "backend/api/ApiError.h"

namespace backend {

nlohmann::json ApiError::ToJson() const {
  return {{"error", {{"code", code}, {"message", message}}}};
}

ApiError BadRequest(const std::string& message) {
  return ApiError{400, "invalid_request", message};
}

ApiError InternalError(const std::string& message) {
  return ApiError{500, "internal_error", message};
}

}  // namespace backend
