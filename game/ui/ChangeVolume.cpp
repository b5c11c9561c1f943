/*
 * Passes slider changes on to the audio system under the category a subclass names.
 */
#include "game/ui/ChangeVolume.h"

namespace game {

void ChangeVolume::OnCreated() {
  _slider = GetComponent<engine::Slider>();
  if (!_slider) return;
  _listener = _slider->OnValueChanged().AddListener([this](float value) {
    // Category() is asked on each change; without audio the change is ignored.
    if (_audio) _audio->SetVolume(Category(), value);
  });
}

void ChangeVolume::OnDestroyed() {
  _listener.Reset();
}

}  // namespace game
