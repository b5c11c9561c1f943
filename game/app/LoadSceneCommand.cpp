#include "game/app/LoadSceneCommand.h"

namespace game {

void LoadSceneCommand::Execute(const CoreSignal::LoadSceneSignal& signal) {
  _loadSceneModel->ActualLevel = signal.SceneName;
  _world->Scenes().LoadScene(BetweenScene);
}

}  // namespace game
