#pragma once
// BetweenSceneController: on the full-screen overlay of the scene "Between": fades the screen out, loads the
// requested scene in place of every open scene, fades back in and removes itself.

#include "game/app/LoadSceneModel.h"

#include "engine/core/Component.h"
#include "engine/timing/Routine.h"
#include "engine/ui/Image.h"

#include <functional>

namespace game {

class BetweenSceneController : public engine::Component {
 public:
  static constexpr float FadeSeconds = 1.0f;
  static constexpr const char* BetweenScene = "Between";

  void Construct(LoadSceneModel& loadSceneModel) { _loadSceneModel = &loadSceneModel; }
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::Routine LoadLevel();
  void Fade(float to, std::function<void()> done);
  void Finish();

  LoadSceneModel* _loadSceneModel = nullptr;
  engine::Image* _view = nullptr;
};

}  // namespace game
