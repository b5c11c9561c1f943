#pragma once
// OpenApiDocument: the OpenAPI 3 description of every route (backend/api/openapi.json), built into the
// program so that the service can serve it from any working folder.

#include <string>

namespace backend {

class OpenApiDocument {
 public:
  static const std::string& Text();
};

}  // namespace backend
