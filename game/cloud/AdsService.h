#pragma once
// AdsService: shows interstitials and the rewarded video through the ads provider; a rewarded video
// watched to the end pays the configured gold.

#include "game/cloud/DataHolder.h"
#include "game/cloud/IAdsProvider.h"
#include "game/platform/IAnalytics.h"

#include "engine/di/SignalBus.h"
#include "engine/timing/Lifetime.h"

#include <string>

namespace game {

class AdsService {
 public:
  static constexpr const char* RewardPlacement = "rewardedVideo";

  void Construct(engine::di::SignalBus& signalBus, IAnalytics& analytics, IAdsProvider& provider,
                 DataHolder* dataHolder) {
    _signalBus = &signalBus;
    _analytics = &analytics;
    _provider = &provider;
    _dataHolder = dataHolder;
  }

  bool IsRewardAdsReady() const;
  void ShowRewardAds();
  // The default placement's advert, when one is ready; nothing otherwise.
  void Show();

  void HandleShowResult(AdShowResult result);
  void HandleRewardShowResult(AdShowResult result);

  const std::string& rewardPlacement() const { return _rewardPlacement; }

 private:
  // Reports and logs the outcome; true when the advert was watched to the end.
  bool Report(AdShowResult result);

  const std::string _rewardPlacement = RewardPlacement;
  engine::di::SignalBus* _signalBus = nullptr;
  IAnalytics* _analytics = nullptr;
  IAdsProvider* _provider = nullptr;
  DataHolder* _dataHolder = nullptr;
  // An advert may end after the service has gone (its panel closed when the run shuts down).
  engine::Lifetime _lifetime;
};

}  // namespace game
