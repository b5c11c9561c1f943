#pragma once
// ReconnectingController: the scene "Reconnect" reruns the backend part of the start-up sequence, then
// returns to the main menu.

#include "game/app/LoadActionList.h"

#include "engine/core/Component.h"
#include "engine/di/Container.h"
#include "engine/ui/UiEvent.h"

namespace game {

class ReconnectingController : public engine::Component {
 public:
  void Construct(engine::di::Container& injector);
  void OnCreated() override;

  engine::UiEvent<float>& OnProgressUpdate() { return _onProgressUpdate; }

 private:
  engine::di::Container* _injector = nullptr;
  LoadActionList _actions;
  engine::UiEvent<float> _onProgressUpdate;
};

}  // namespace game
