#pragma once
// RewardVideoController: the menu's reward button: shown while a rewarded video is ready, labelled with the
// gold it pays, and starting the video when clicked.

#include "game/cloud/AdsService.h"
#include "game/cloud/DataHolder.h"
#include "game/platform/IAnalytics.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/core/ObjectHandle.h"
#include "engine/di/SignalBus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class RewardVideoController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, RewardVideoController& c) {
    f("Button", c.Button);
    f("Label", c.Label);
  }

  void Construct(AdsService& adsService, engine::di::SignalBus& signalBus, IAnalytics& analytics,
                 DataHolder* dataHolder) {
    _adsService = &adsService;
    _signalBus = &signalBus;
    _analytics = &analytics;
    _dataHolder = dataHolder;
  }
  void Start() override;
  void OnDestroyed() override;

  void OnClick();
  bool Shown() const;

  engine::Handle<engine::Button> Button;  // its object is shown and hidden
  engine::Handle<engine::Text> Label;

 private:
  void CheckReady();

  AdsService* _adsService = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  IAnalytics* _analytics = nullptr;
  DataHolder* _dataHolder = nullptr;
  engine::Subscription _finished;
  engine::Subscription _click;
};

}  // namespace game
