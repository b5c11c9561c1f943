#pragma once
// LocalNotificationService: schedules the one reminder notification. On this platform the scheduled
// reminder is recorded in the profile folder ("notifications.json"), replacing the previous one.

#include "game/cloud/StaticDataHolder.h"
#include "game/platform/AppOptions.h"

#include <filesystem>
#include <string>

namespace game {

class LocalNotificationService {
 public:
  static constexpr const char* ChannelId = "channel_id";
  static constexpr const char* FileName = "notifications.json";

  void Construct(StaticDataHolder& staticDataHolder, AppOptions* appOptions);

  // Cancels what was scheduled and schedules the reminder DelayInHours from now.
  void Andorid();
  void Register() { Andorid(); }
  void IOS() {}

 private:
  StaticDataHolder* _staticDataHolder = nullptr;
  std::filesystem::path _file;
};

}  // namespace game
