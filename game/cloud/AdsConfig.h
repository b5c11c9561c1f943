#pragma once
// AdsConfig: whether adverts run, how many visits pass before an interstitial, and the rewarded-video gold.

#include "game/cloud/ConfigRecord.h"

namespace game {

class AdsConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.AdsConfig";

  bool Enabled = false;
  int ShowAfter = 0;
  int RewardValue = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Enabled", r.Enabled);
    v("ShowAfter", r.ShowAfter);
    v("RewardValue", r.RewardValue);
  }
};

}  // namespace game
