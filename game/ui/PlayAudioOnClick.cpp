#include "game/ui/PlayAudioOnClick.h"

namespace game {

void PlayAudioOnClick::OnCreated() {
  _button = GetComponent<engine::Button>();
  if (!_button) return;
  _listener = _button->AddClickListener(
      [this] {
        if (_audio) _audio->Play(ClickSound);
      },
      LifetimeToken());
}

void PlayAudioOnClick::OnDestroyed() {
  if (_button && _listener) _button->RemoveClickListener(_listener);
}

}  // namespace game
