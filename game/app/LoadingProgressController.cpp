/*
 * Listens to the loading sequence while the component exists and copies each reported fraction to
 * the bar and the label.
 */
#include "game/app/LoadingProgressController.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

void LoadingProgressController::OnCreated() {
  if (auto* manager = LoadingManager.Get()) {
    _listener = manager->OnProgressUpdate().AddListener([this](float f) { OnProgress(f); });
  }
}

void LoadingProgressController::OnDestroyed() {
  // The listener captures this, so it must not outlast the component.
  _listener.Reset();
}

std::string LoadingProgressController::FormatPercent(float fraction) {
  // 8/9 is 88.9 and rounds up to "89%".
  return fmt::format("{:02}%", std::lround(static_cast<double>(fraction) * 100.0));
}

void LoadingProgressController::OnProgress(float fraction) {
  if (auto* slider = Slider.Get()) slider->SetValue(fraction);
  if (auto* text = Text.Get()) text->SetText(FormatPercent(fraction));
}

}  // namespace game
