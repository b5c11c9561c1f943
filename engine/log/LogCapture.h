#pragma once
// LogCapture: records every log line written while it is alive (for tests and diagnostics).

#include "engine/log/Log.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::log {

class LogCapture {
 public:
  struct Entry {
    Level level;
    std::string message;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> Entries() const;
  // Lines of the given level whose text equals `message` exactly.
  int Count(Level level, std::string_view message) const;
  // True when some line of the given level contains `fragment`.
  bool Contains(Level level, std::string_view fragment) const;
  int CountLevel(Level level) const;
  void Clear();

  void Record(Level level, std::string_view message);

 private:
  mutable std::mutex _mutex;
  std::vector<Entry> _entries;
};

}  // namespace engine::log
