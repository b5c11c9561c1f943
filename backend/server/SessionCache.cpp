/*
 * Maps ticket hashes to players under one mutex, so several threads can share it; Find also drops
 * an expired entry when it meets one.
 */
#include "backend/server/SessionCache.h"

namespace backend {

std::optional<std::string> SessionCache::Find(const std::string& ticketHash, int64_t now) {
  std::lock_guard lock(_mutex);
  auto it = _entries.find(ticketHash);
  if (it == _entries.end()) return std::nullopt;
  // The expiry second itself no longer counts: an entry expiring at 1000 is gone when now is 1000.
  if (it->second.expiresAt <= now) {
    _entries.erase(it);  // the store answers expired tickets with their own error
    return std::nullopt;
  }
  return it->second.playerId;
}

void SessionCache::Remember(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt) {
  std::lock_guard lock(_mutex);
  if (_entries.size() >= kMaxEntries) _entries.clear();
  _entries[ticketHash] = Entry{playerId, expiresAt};
}

}  // namespace backend
