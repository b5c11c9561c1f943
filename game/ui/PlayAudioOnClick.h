#pragma once
// PlayAudioOnClick: plays the click sound "buttonClick" whenever the button on its object is clicked.

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace game {

class PlayAudioOnClick : public engine::Component {
 public:
  static constexpr const char* ClickSound = "buttonClick";

  void Construct(engine::Audio* audio) { _audio = audio; }
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::Audio* _audio = nullptr;
  engine::Button* _button = nullptr;
  engine::Subscription _listener;
};

}  // namespace game
