/*
 * Switches panels when a toggle turns on, from a listener held between OnCreated and OnDestroyed.
 */
#include "game/ui/ToggleRunCanvasAnimation.h"

namespace game {

void ToggleRunCanvasAnimation::OnCreated() {
  _toggle = GetComponent<engine::Toggle>();
  if (!_toggle) return;
  _listener = _toggle->OnValueChanged().AddListener([this](bool isOn) { Changed(isOn); });
}

void ToggleRunCanvasAnimation::OnDestroyed() {
  _listener.Reset();
}

void ToggleRunCanvasAnimation::Changed(bool isOn) {
  if (!isOn) return;
  for (auto& panel : ObjectToOff) {
    if (auto* p = panel.Get()) p->AnimationOut(FadeSeconds);
  }
  // Runs after the fade-outs, so a panel in both lists gets its AnimationIn call last.
  for (auto& panel : ObjectToOn) {
    if (auto* p = panel.Get()) p->AnimationIn(FadeSeconds);
  }
}

}  // namespace game
