/*
 * Collects log lines in memory from construction to destruction by registering itself with the
 * log. Lines may arrive from other threads while a query runs, so each access to the entries takes
 * the capture's own mutex.
 */
#include "engine/log/LogCapture.h"

#include <algorithm>

namespace engine::log {

void RegisterCapture(LogCapture* capture);
void UnregisterCapture(LogCapture* capture);

LogCapture::LogCapture() {
  RegisterCapture(this);
}

LogCapture::~LogCapture() {
  // Runs before the members are destroyed, so no Write can reach a dead entry list.
  UnregisterCapture(this);
}

void LogCapture::Record(Level level, std::string_view message) {
  std::lock_guard lock(_mutex);
  _entries.push_back({level, std::string(message)});
}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
  std::lock_guard lock(_mutex);
  // Returns a copy, which stays valid while new lines arrive.
  return _entries;
}

int LogCapture::Count(Level level, std::string_view message) const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) {
    return e.level == level && e.message == message;
  }));
}

bool LogCapture::Contains(Level level, std::string_view fragment) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) {
    // An empty fragment matches any line of the level.
    return e.level == level && e.message.find(fragment) != std::string::npos;
  });
}

int LogCapture::CountLevel(Level level) const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(
      std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _entries.clear();
}

}  // namespace engine::log
