#pragma once
// LoadActionList: runs loading actions strictly one after another. Each action is injected just before it
// runs, so that it sees the bindings made by the actions before it; progress is raised after each one.

#include "game/app/LoadAction.h"

#include "engine/di/Container.h"
#include "engine/timing/Routine.h"
#include "engine/ui/UiEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class LoadActionList {
 public:
  template <typename T>
  void Add() {
    auto action = std::make_shared<T>();
    _entries.push_back({action, [action](engine::di::Container& c) { c.Inject(*action); }});
  }
  std::size_t Count() const { return _entries.size(); }

  // The routine of the runner; `doneMessage` is logged when the list is empty.
  engine::Routine Run(engine::di::Container& injector, engine::World& world, engine::UiEvent<float>& progress,
                      std::string doneMessage);

 private:
  struct Entry {
    std::shared_ptr<LoadAction> action;
    std::function<void(engine::di::Container&)> inject;
  };
  std::vector<Entry> _entries;
};

}  // namespace game
