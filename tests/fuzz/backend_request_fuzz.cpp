// Fuzz target for the backend's request parsing: the body parser, every body shape, the display-name rules,
// and the UTF-8 check (compared against the JSON library's own validation). Parsing may refuse input, never
// crash or accept junk.

#include "backend/api/FieldReader.h"
#include "backend/api/JsonBody.h"
#include "backend/api/Messages.h"
#include "backend/server/DisplayNameRules.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace {

template <typename T>
void Parse(const nlohmann::json& body) {
  try {
    T value = T::FromJson(body);
    // Whatever parses must serialise and parse back to the same shape.
    T again = T::FromJson(value.ToJson());
    if (again.ToJson() != value.ToJson()) std::abort();
  } catch (const backend::FieldError&) {
  }
}

void CheckUtf8(const std::string& text) {
  bool ours = backend::IsValidUtf8(text);
  bool theirs = true;
  try {
    (void)nlohmann::json(text).dump();
  } catch (const nlohmann::json::type_error&) {
    theirs = false;
  }
  if (ours != theirs) std::abort();
}

void CheckDisplayName(const std::string& text) {
  if (!backend::IsValidUtf8(text)) return;
  auto name = backend::DisplayNameRules::Normalize(text);
  if (!name) return;
  // An accepted name is stable and storable.
  if (backend::DisplayNameRules::Normalize(*name) != name) std::abort();
  if (!backend::IsValidUtf8(*name)) std::abort();
}

// The body parser refuses exactly what the JSON library refuses, with a FieldError, and reads the rest alike.
void CheckBodyParser(const std::string& text, const nlohmann::json& body) {
  try {
    nlohmann::json ours = backend::ParseJsonBody(text);
    if (body.is_discarded() || ours != body) std::abort();
  } catch (const backend::FieldError&) {
    if (!body.is_discarded()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckUtf8(text);
  CheckDisplayName(text);
  nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
  CheckBodyParser(text, body);
  if (body.is_discarded()) return 0;
  // clang-format off
  switch (data[0] % 10) {
    case 0: Parse<backend::LoginRequest>(body); break;
    case 1: Parse<backend::DisplayNameRequest>(body); break;
    case 2: Parse<backend::DataMap>(body); break;
    case 3: Parse<backend::PurchaseRequest>(body); break;
    case 4: Parse<backend::StatisticsRequest>(body); break;
    case 5: Parse<backend::Catalog>(body); break;
    case 6: Parse<backend::CurrencyList>(body); break;
    case 7: Parse<backend::LeaderboardReply>(body); break;
    case 8: Parse<backend::PurchaseReply>(body); break;
    default: Parse<backend::LoginReply>(body); break;
  }
  // clang-format on
  return 0;
}
