/*
 * Keeps a saved visit count and asks for an advert when it has reached the configured threshold.
 */
#include "game/menu/ShowAdsController.h"

#include "game/cloud/AdsConfig.h"

#include "engine/log/Log.h"

namespace game {

void ShowAdsController::Start() {
  if (!_prefs || !_dataHolder) return;
  auto config = _dataHolder->GetConfig<AdsConfig>();
  if (!config) {
    engine::log::Warning("ShowAdsController: the configuration has no AdsConfig");
    return;
  }
  int count = _prefs->GetInt(KEY, 0);
  // With ShowAfter at 3, visits one to three raise the count to 3 and the fourth shows the advert.
  if (config->Enabled && count >= config->ShowAfter) {
    _adsService->Show();
    count = 0;  // reset even when no advert was ready
  } else {
    ++count;
  }
  _prefs->SetInt(KEY, count);
  std::string error;
  if (!_prefs->Save(&error)) engine::log::Error("ShowAdsController: cannot save the count: {}", error);
}

}  // namespace game
