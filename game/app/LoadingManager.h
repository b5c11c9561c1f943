#pragma once
// LoadingManager: the first scene's start-up sequence: nine load actions run one after another, from the
// audio and the texts to the main menu.

#include "game/app/LoadActionList.h"

#include "engine/core/Component.h"
#include "engine/di/Container.h"
#include "engine/ui/UiEvent.h"

namespace game {

class LoadingManager : public engine::Component {
 public:
  void Construct(engine::di::Container& injector);
  void OnCreated() override;

  // Raised after each finished action with the fraction finished (0 to 1).
  engine::UiEvent<float>& OnProgressUpdate() { return _onProgressUpdate; }

 private:
  engine::di::Container* _injector = nullptr;
  LoadActionList _actions;
  engine::UiEvent<float> _onProgressUpdate;
};

}  // namespace game
