#pragma once
// JsonBody: parses a request body. A syntax error throws FieldError for the body; a number beyond the range
// of a double throws FieldError naming the member that holds it ("items[2].prices[0].amount").

#include <nlohmann/json.hpp>

#include <string>

namespace backend {

nlohmann::json ParseJsonBody(const std::string& text);

}  // namespace backend
