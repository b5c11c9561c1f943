/*
 * Plays one advert panel per request and passes its outcome to the caller. The playing flag goes
 * up before the panel is shown and comes down in the panel's completion; a refused request reports
 * Failed before Show returns.
 */
#include "game/menu/HouseAdsProvider.h"

#include "game/menu/HouseAdvertController.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace game {

bool HouseAdsProvider::IsReady(const std::string& placement) const {
  return !placement.empty() && !*_playing;
}

void HouseAdsProvider::Show(const std::string& placement, std::function<void(AdShowResult)> done) {
  if (!IsReady(placement)) {
    if (done) done(AdShowResult::Failed);
    return;
  }
  engine::GameObject* panel = _popupFactory->GetCustomPopup(kTemplate);
  auto* advert = panel ? panel->GetComponentInChildren<HouseAdvertController>(true) : nullptr;
  if (!advert) {
    engine::log::Error("HouseAdsProvider: {} has no HouseAdvertController", kTemplate);
    if (panel) panel->GetWorld().Destroy(*panel);
    if (done) done(AdShowResult::Failed);
    return;
  }
  *_playing = true;
  advert->Init([playing = _playing, done = std::move(done)](AdShowResult result) {
    *playing = false;
    // The flag is already down here, so done may ask for the next advert at once.
    if (done) done(result);
  });
  _windowManager->Show(panel, true);  // the panel covers the whole screen: nothing to dim
}

}  // namespace game
