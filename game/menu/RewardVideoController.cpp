/*
 * Ties the reward button's visibility to the ads service: checked at the start, hidden on a click,
 * and checked again when an advert finishes.
 */
#include "game/menu/RewardVideoController.h"

#include "game/base/CoreSignal.h"
#include "game/cloud/AdsConfig.h"

#include "engine/core/GameObject.h"

namespace game {

void RewardVideoController::Start() {
  if (!_adsService) return;
  CheckReady();
  auto config = _dataHolder ? _dataHolder->GetConfig<AdsConfig>() : nullptr;
  if (Label) Label->SetText("+ " + std::to_string(config ? config->RewardValue : 0));
  _finished = _signalBus->Subscribe<CoreSignal::AdsFinishedSignal>([this] { CheckReady(); });
  if (Button) _click = Button->AddClickListener([this] { OnClick(); });
}

void RewardVideoController::OnDestroyed() {
  // Both listeners capture this, so they must not outlive the component.
  _finished.Reset();
  _click.Reset();
}

void RewardVideoController::OnClick() {
  _analytics->SendEvent("RewardVideo.Start", "");
  // Hidden before the call: if the finished signal fires during it, CheckReady has the last word
  // on visibility.
  if (Button) Button->GetGameObject().SetActive(false);
  _adsService->ShowRewardAds();
}

bool RewardVideoController::Shown() const {
  return Button && Button->GetGameObject().ActiveSelf();
}

void RewardVideoController::CheckReady() {
  if (Button) Button->GetGameObject().SetActive(_adsService->IsRewardAdsReady());
}

}  // namespace game
