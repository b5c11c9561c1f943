#pragma once
// Change3DAvatarViewController: the holder of the skin chooser's 3D view; shows one view at a time,
// created from its template and placed at the configured local position.

#include "game/cloud/StaticDataHolder.h"

#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"
#include "engine/di/Container.h"

#include <string>

namespace game {

class Change3DAvatarViewController : public engine::Component {
 public:
  void Construct(engine::di::Container& container, StaticDataHolder& staticDataHolder) {
    _container = &container;
    _staticDataHolder = &staticDataHolder;
  }
  void SetView(const std::string& path);
  engine::GameObject* View() const { return _view.Get(); }

 private:
  engine::di::Container* _container = nullptr;
  StaticDataHolder* _staticDataHolder = nullptr;
  engine::ObjectHandle _view;
};

}  // namespace game
