#include "game/app/LoadActionList.h"

#include "engine/log/Log.h"

namespace game {

engine::Routine LoadActionList::Run(engine::di::Container& injector, engine::World& world,
                                    engine::UiEvent<float>& progress, std::string doneMessage) {
  const std::size_t max = _entries.size();
  while (!_entries.empty()) {
    std::shared_ptr<LoadAction> action = _entries.front().action;
    action->Attach(world);
    _entries.front().inject(injector);
    action->Action();
    // Tested once per frame from the next frame on, so that every action takes at least a frame and every
    // progress value is shown.
    do {
      co_await engine::NextFrame();
    } while (!action->IsDone());
    _entries.erase(_entries.begin());
    if (progress.ListenerCount() > 0) {
      progress.Invoke(static_cast<float>(max - _entries.size()) / static_cast<float>(max));
    }
  }
  engine::log::Info("{}", doneMessage);
}

}  // namespace game
