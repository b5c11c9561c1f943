#pragma once
// ShowAdsController: counts the visits of the screen it sits on and shows an interstitial every so many,
// as the title configuration says.

#include "game/cloud/AdsService.h"
#include "game/cloud/DataHolder.h"

#include "engine/core/Component.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace game {

class ShowAdsController : public engine::Component {
 public:
  static constexpr const char* KEY = "ads_showed";

  void Construct(AdsService& adsService, DataHolder* dataHolder, engine::ProtectedPrefs* prefs) {
    _adsService = &adsService;
    _dataHolder = dataHolder;
    _prefs = prefs;
  }
  void Start() override;

 private:
  AdsService* _adsService = nullptr;
  DataHolder* _dataHolder = nullptr;
  engine::ProtectedPrefs* _prefs = nullptr;
};

}  // namespace game
