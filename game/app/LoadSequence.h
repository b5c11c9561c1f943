#pragma once
// LoadSequence: a component that fills a list of load actions when injected and runs it as soon as it
// exists; the start-up and the reconnect scenes each hold one kind.

#include "game/app/LoadActionList.h"

#include "engine/core/Component.h"
#include "engine/di/Container.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace game {

class LoadSequence : public engine::Component {
 public:
  void Construct(engine::di::Container& injector) {
    _injector = &injector;
    FillActions(_actions);
  }
  void OnCreated() override {
    StartRoutine(_actions.Run(*_injector, GetWorld(), _onProgressUpdate, DoneMessage()));
  }

  // Raised after each finished action with the fraction finished (0 to 1).
  engine::UiEvent<float>& OnProgressUpdate() { return _onProgressUpdate; }

 protected:
  virtual void FillActions(LoadActionList& actions) = 0;
  virtual std::string DoneMessage() const = 0;

 private:
  engine::di::Container* _injector = nullptr;
  LoadActionList _actions;
  engine::UiEvent<float> _onProgressUpdate;
};

}  // namespace game
