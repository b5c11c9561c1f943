/*
 * Turns the grant limit text into a map from currency to limit and answers lookups in it. Parse
 * and Unbounded both produce such a map, so For treats them alike.
 */
#include "backend/server/GrantLimits.h"

#include "backend/api/FieldReader.h"
#include "backend/api/Messages.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace backend {

std::optional<GrantLimits> GrantLimits::Parse(const std::string& text, std::string* error) {
  // With exceptions off, malformed text gives a discarded value, which is not an object either, so
  // one check covers both cases.
  auto document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) {
    *error = std::string("title data '") + kTitleDataKey + "' is not a JSON object";
    return std::nullopt;
  }
  GrantLimits limits;
  try {
    for (const auto& [currency, entry] : document.items()) {
      FieldReader r(entry, currency);
      limits._limits[currency] = {r.Integer("largest", 0, kMaxAmount), r.Integer("per_hour", 0, kMaxAmount)};
    }
  } catch (const FieldError& e) {
    *error = std::string("title data '") + kTitleDataKey + "': " + e.what();
    return std::nullopt;
  }
  return limits;
}

GrantLimits GrantLimits::Unbounded() {
  GrantLimits limits;
  // Half the int64 range, so two amounts up to this bound can be added without overflow.
  limits._limits[kAnyCurrency] = {kMaxAmount, std::numeric_limits<int64_t>::max() / 2};
  return limits;
}

std::optional<GrantLimit> GrantLimits::For(const std::string& currency) const {
  auto it = _limits.find(currency);
  if (it == _limits.end()) it = _limits.find(kAnyCurrency);
  if (it == _limits.end()) return std::nullopt;
  return it->second;
}

}  // namespace backend
