/*
 * Keeps one reminder as a JSON record in the profile folder. Construct settles the file path, and
 * Andorid reads the configuration and rewrites the whole file on each call. Construct must run
 * first, because Andorid dereferences the holder without a null test.
 */
#include "game/ui/LocalNotificationService.h"

#include "game/cloud/LocalNotificationConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/platform/AppOptions.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

namespace game {

void LocalNotificationService::Construct(StaticDataHolder& staticDataHolder, AppOptions* appOptions) {
  _staticDataHolder = &staticDataHolder;
  // Without options or a profile folder _file stays empty, and Andorid then returns without
  // writing.
  if (appOptions && !appOptions->profileDir.empty()) _file = appOptions->profileDir / FileName;
}

void LocalNotificationService::Andorid() {
  auto config = _staticDataHolder->GetConfig<LocalNotificationConfig>();
  if (!config || _file.empty()) return;
  auto now = std::chrono::system_clock::now();
  // fire_at is stored in whole Unix seconds, so a delay of 24 gives the current time plus 86400.
  auto fireAt = now + std::chrono::hours(config->DelayInHours);
  nlohmann::json scheduled = nlohmann::json::array();
  scheduled.push_back(
      {{"channel", ChannelId},
       {"title", config->Title},
       {"text", config->Message},
       {"fire_at", std::chrono::duration_cast<std::chrono::seconds>(fireAt.time_since_epoch()).count()}});
  std::ofstream out(_file, std::ios::trunc);
  out << scheduled.dump(2) << "\n";
  // A failed open is also reported here, because the stream keeps its failure state through the
  // write.
  if (!out) engine::log::Warning("LocalNotificationService: cannot write {}", _file.string());
}

}  // namespace game
