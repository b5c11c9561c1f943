#pragma once
// DisplayNameRules: what a title display name may be (3 to 25 printable characters after trimming) and the
// case-folded key that keeps names unique regardless of case.

#include <optional>
#include <string>

namespace backend {

class DisplayNameRules {
 public:
  static constexpr size_t kMinLength = 3;
  static constexpr size_t kMaxLength = 25;

  // The trimmed name, or nothing when it breaks a rule. `raw` must be valid UTF-8.
  static std::optional<std::string> Normalize(const std::string& raw);
  // Folds ASCII letters to lower case; other characters compare as they are.
  static std::string Key(const std::string& name);
};

}  // namespace backend
