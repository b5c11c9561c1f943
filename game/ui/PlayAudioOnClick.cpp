/*
 * Plays ClickSound on each click of the button beside it; without a button nothing is subscribed,
 * and without audio the click stays silent.
 */
#include "game/ui/PlayAudioOnClick.h"

namespace game {

void PlayAudioOnClick::OnCreated() {
  _button = GetComponent<engine::Button>();
  if (!_button) return;
  _listener = _button->AddClickListener([this] {
    if (_audio) _audio->Play(ClickSound);
  });
}

void PlayAudioOnClick::OnDestroyed() {
  _listener.Reset();
}

}  // namespace game
