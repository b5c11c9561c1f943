#pragma once
// AnalyticsService: sends analytics events. On this platform each event is one JSON line appended to
// "analytics.jsonl" in the profile folder.

#include "game/platform/IAnalytics.h"

#include "game/platform/AppOptions.h"

#include <filesystem>

namespace game {

class AnalyticsService : public IAnalytics {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  void Construct(AppOptions* appOptions);
  void SendEvent(const std::string& eventId, const std::string& body) override;

 private:
  std::filesystem::path _file;
};

}  // namespace game
