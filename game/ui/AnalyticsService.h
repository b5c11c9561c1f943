#pragma once
// AnalyticsService: sends analytics events. Until the profile-folder event log arrives, events are logged.

#include "game/platform/IAnalytics.h"

#include "engine/log/Log.h"

namespace game {

class AnalyticsService : public IAnalytics {
 public:
  void SendEvent(const std::string& eventId, const std::map<std::string, std::string>& body = {}) override {
    engine::log::Info("AnalyticsService: {} ({} values)", eventId, body.size());
  }
};

}  // namespace game
