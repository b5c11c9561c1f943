#include "game/menu/HouseAdvertController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <cmath>
#include <string>

namespace game {

void HouseAdvertController::OnCreated() {
  if (Skip) _skip = Skip->AddClickListener([this] { OnSkip(); });
  ShowCountdown();
}

void HouseAdvertController::OnDestroyed() {
  _skip.Reset();
  // Closed by something else (a reconnection clears every window): the advert did not reach its end.
  if (auto done = std::exchange(_done, nullptr)) done(AdShowResult::Skipped);
}

void HouseAdvertController::Update(float) {
  if (!_done) return;
  // Real time: a paused or slowed game clock does not stretch the advert.
  _elapsed += GetWorld().GetTime().UnscaledDeltaTime();
  if (_elapsed >= Seconds) {
    End(AdShowResult::Finished);
    return;
  }
  ShowCountdown();
}

void HouseAdvertController::End(AdShowResult result) {
  auto done = std::exchange(_done, nullptr);
  if (!done) return;
  done(result);
  if (_windowManager) _windowManager->Hide(&GetGameObject());
}

void HouseAdvertController::ShowCountdown() {
  const float left = Remaining() > 0 ? Remaining() : 0;
  if (Progress) Progress->SetFillAmount(Seconds > 0 ? _elapsed / Seconds : 1.0f);
  const int seconds = static_cast<int>(std::ceil(left));
  if (seconds == _shownSeconds) return;
  _shownSeconds = seconds;
  if (Countdown) Countdown->SetText(std::to_string(seconds));
}

}  // namespace game
