/*
 * Appends events to a local file whose path Construct fixes; until a path is set, SendEvent drops
 * them.
 */
#include "game/ui/AnalyticsService.h"

#include "game/platform/AppOptions.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

namespace game {

void AnalyticsService::Construct(AppOptions* appOptions) {
  // Null options or an empty profile folder leave _file empty, which turns logging off.
  if (appOptions && !appOptions->profileDir.empty()) _file = appOptions->profileDir / FileName;
}

void AnalyticsService::SendEvent(const std::string& eventId, const std::string& body) {
  if (_file.empty()) return;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // The body is stored as a string, so JSON inside it is escaped, not nested; time is in
  // milliseconds since the epoch.
  nlohmann::json line = {{"event", eventId},
                         {"body", body},
                         {"time", std::chrono::duration_cast<std::chrono::milliseconds>(now).count()}};
  std::ofstream out(_file, std::ios::app);
  out << line.dump() << "\n";
  // A failed open also leaves the stream in error, so this check covers it too.
  if (!out) engine::log::Warning("AnalyticsService: cannot write {}", _file.string());
}

}  // namespace game
