#include "game/app/LoadSceneCommand.h"

namespace game {

// Loading takes a whole frame before the open scenes go, as an asynchronous load would: the scene that
// asked (the start-up screen reaching its last progress step) is still up, updated and drawn, for that frame.
// The request is made at the end of the next frame (its delayed calls), and carried out on the one after.
void LoadSceneCommand::Execute(const CoreSignal::LoadSceneSignal& signal) {
  _loadSceneModel->ActualLevel = signal.SceneName;
  engine::World* world = _world;
  world->Post(
      [world] { world->Tweens().DelayedCall(0.0f, [world] { world->Scenes().LoadScene(BetweenScene); }); });
}

}  // namespace game
