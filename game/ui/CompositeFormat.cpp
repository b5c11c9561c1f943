/*
 * Scans the text once from left to right, copying characters and swapping in values.
 */
#include "game/ui/CompositeFormat.h"

#include <cctype>

namespace game {

std::string CompositeFormat(std::string_view format, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(format.size());
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '{') {
      out += format[i++];
      continue;
    }
    std::size_t j = i + 1;
    std::size_t index = 0;
    // Reads at most four digits, so "{12345}" stays as text and index cannot overflow.
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])) && j - i <= 4) {
      index = index * 10 + static_cast<std::size_t>(format[j] - '0');
      ++j;
    }
    const bool numbered = j > i + 1 && j < format.size() && format[j] == '}';
    if (numbered && index < values.size()) {
      // Inserted text is not scanned again, so a value containing "{1}" appears literally.
      out += values[index];
      i = j + 1;
      continue;
    }
    // Copies just the brace and resumes after it: "{{0}" gives "{" followed by the first value.
    out += format[i++];
  }
  return out;
}

}  // namespace game
