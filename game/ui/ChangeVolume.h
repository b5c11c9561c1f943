#pragma once
// ChangeVolume: sets one audio category's volume to its slider's value on every change.

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

#include <string>

namespace game {

class ChangeVolume : public engine::Component {
 public:
  void Construct(engine::Audio* audio) { _audio = audio; }
  void OnCreated() override;
  void OnDestroyed() override;

 protected:
  virtual const char* Category() const = 0;

 private:
  engine::Audio* _audio = nullptr;
  engine::Slider* _slider = nullptr;
  engine::Subscription _listener;
};

}  // namespace game
