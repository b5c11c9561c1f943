#pragma once
// SessionCache: tickets (by hash) this node has already checked, with their player and expiry, so that most
// requests skip the store's session lookup. Sessions end only by expiring, and an entry keeps the expiry, so
// a cached ticket lapses on time and is never stale, on any node. Holds at most kMaxEntries, then starts
// afresh.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace backend {

class SessionCache {
 public:
  static constexpr size_t kMaxEntries = 200000;

  // The player of a ticket hash seen before and still valid at `now`.
  std::optional<std::string> Find(const std::string& ticketHash, int64_t now);
  void Remember(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt);

 private:
  struct Entry {
    std::string playerId;
    int64_t expiresAt = 0;
  };
  std::mutex _mutex;
  std::unordered_map<std::string, Entry> _entries;
};

}  // namespace backend
