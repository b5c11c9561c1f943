/*
 * Shows adverts through the provider and handles their outcomes. Both kinds pass through Report,
 * which sends analytics, logs and fires AdsFinishedSignal for a finished advert. Only the rewarded
 * path goes on to pay, by firing AddCurrencySignal with the amount from AdsConfig.
 */
#include "game/cloud/AdsService.h"

#include "game/base/CoreSignal.h"
#include "game/base/PlayerSignal.h"
#include "game/cloud/AdsConfig.h"

#include "engine/log/Log.h"

namespace game {

std::string_view AdShowResultName(AdShowResult result) {
  switch (result) {
    case AdShowResult::Failed:
      return "Failed";
    case AdShowResult::Skipped:
      return "Skipped";
    case AdShowResult::Finished:
      return "Finished";
  }
  // Reached only for a value outside the enumerators.
  return "Failed";
}

bool AdsService::IsRewardAdsReady() const {
  return _provider->IsReady(_rewardPlacement);
}

void AdsService::ShowRewardAds() {
  // The provider may call back after this service is destroyed, so the token is tested before this
  // is used. Unlike Show, this method does not check readiness itself; IsRewardAdsReady answers
  // that.
  _provider->Show(_rewardPlacement, [this, alive = _lifetime.Token()](AdShowResult result) {
    if (!alive.expired()) HandleRewardShowResult(result);
  });
}

void AdsService::Show() {
  const std::string placement = _provider->DefaultPlacement();
  if (!_provider->IsReady(placement)) return;
  _provider->Show(placement, [this, alive = _lifetime.Token()](AdShowResult result) {
    if (!alive.expired()) HandleShowResult(result);
  });
}

void AdsService::HandleShowResult(AdShowResult result) {
  Report(result);
}

void AdsService::HandleRewardShowResult(AdShowResult result) {
  // Report has already fired AdsFinishedSignal when it returns true, so its listeners run before
  // the gold is added. Failed and skipped videos stop here unpaid.
  if (!Report(result)) return;
  auto config = _dataHolder ? _dataHolder->GetConfig<AdsConfig>() : nullptr;
  if (!config) {
    engine::log::Error("AdsService: the configuration has no AdsConfig; the reward is not paid");
    return;
  }
  _signalBus->Fire(
      PlayerSignal::AddCurrencySignal{.CurrencyType = CurrencyType::Gold, .Amount = config->RewardValue});
}

bool AdsService::Report(AdShowResult result) {
  // Interstitials and rewarded videos share this event name; only the result text varies.
  _analytics->SendEvent("AdsService.HandleShowResult", std::string(AdShowResultName(result)));
  switch (result) {
    case AdShowResult::Failed:
      engine::log::Error("The ad failed to be shown.");
      return false;
    case AdShowResult::Skipped:
      engine::log::Warning("The ad was skipped before reaching the end.");
      return false;
    case AdShowResult::Finished:
      engine::log::Info("The ad was successfully shown.");
      _signalBus->Fire(CoreSignal::AdsFinishedSignal{});
      return true;
  }
  return false;
}

}  // namespace game
