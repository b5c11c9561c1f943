/*
 * Decides which raw texts are acceptable display names and derives the key under which names
 * compare equal. Normalize checks the encoding first, since the decoder relies on it, then trims,
 * counts and screens the code points, and returns the trimmed bytes otherwise unchanged. Key is a
 * separate step that does no checking of its own.
 */
#include "backend/server/DisplayNameRules.h"

#include "backend/api/Messages.h"

#include <vector>

namespace backend {
namespace {

// Needs text that already passed IsValidUtf8. The lead byte gives the length and the top bits, and
// each later byte adds six: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    points.push_back(cp);
    i += length;
  }
  return points;
}

// Control characters, and the invisible format characters that let two names look alike or reorder text.
bool IsPrintable(uint32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
  if (cp >= 0x200B && cp <= 0x200F) return false;
  if (cp >= 0x2028 && cp <= 0x202E) return false;
  if (cp >= 0x2060 && cp <= 0x206F) return false;
  if (cp == 0xFEFF || cp == 0xAD) return false;
  if (cp >= 0xFFF9 && cp <= 0xFFFB) return false;
  return true;
}

bool IsTrimmed(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<std::string> DisplayNameRules::Normalize(const std::string& raw) {
  if (!IsValidUtf8(raw)) return std::nullopt;
  size_t begin = 0;
  size_t end = raw.size();
  while (begin < end && IsTrimmed(raw[begin])) ++begin;
  while (end > begin && IsTrimmed(raw[end - 1])) --end;
  std::string name = raw.substr(begin, end - begin);
  auto points = CodePoints(name);
  // Length counts code points, not bytes, so 25 two-byte letters (50 bytes) still fit.
  if (points.size() < kMinLength || points.size() > kMaxLength) return std::nullopt;
  for (uint32_t cp : points) {
    if (!IsPrintable(cp)) return std::nullopt;
  }
  return name;
}

std::string DisplayNameRules::Key(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    // Bytes of multi-byte characters lie outside A to Z, so this cannot damage them.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace backend
