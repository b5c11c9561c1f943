/*
 * Splits address text into host and port, and writes the two fields only after every check has
 * passed.
 */
#include "game/platform/RealtimeSettings.h"

#include <charconv>

namespace game {

bool RealtimeSettings::Parse(const std::string& address) {
  // The last colon splits the text, so "::1:5055" gives host "::1" and port 5055.
  const size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size()) return false;
  unsigned port = 0;
  const char* first = address.data() + colon + 1;
  const char* last = address.data() + address.size();
  auto [end, error] = std::from_chars(first, last, port);
  // Requiring end == last rejects trailing text such as "80x"; 65536 would not fit the 16-bit
  // Port.
  if (error != std::errc() || end != last || port == 0 || port > 65535) return false;
  Host = address.substr(0, colon);
  Port = static_cast<uint16_t>(port);
  return true;
}

}  // namespace game
