#pragma once
// GrantLimits: how much currency a player may grant itself (kill rewards, level-up bonuses, adverts), read
// from the title data under "grant_limits":
//   {"C0": {"largest": 5000, "per_hour": 250000}, "*": {...}}
// "*" applies to every currency not listed. A currency with no entry may not be granted at all. A title with
// no "grant_limits" at all (a database seeded before limits existed) grants without bound until it is seeded
// again; the service warns about it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace backend {

struct GrantLimit {
  int64_t largest = 0;  // one grant at most
  int64_t perHour = 0;  // all grants of one clock hour together at most
};

class GrantLimits {
 public:
  static constexpr const char* kTitleDataKey = "grant_limits";
  static constexpr const char* kAnyCurrency = "*";

  // nullopt and `error` set when the text is not such an object.
  static std::optional<GrantLimits> Parse(const std::string& text, std::string* error);

  // Every currency at most kMaxAmount per grant, with no hourly bound.
  static GrantLimits Unbounded();

  std::optional<GrantLimit> For(const std::string& currency) const;

 private:
  std::map<std::string, GrantLimit> _limits;
};

}  // namespace backend
