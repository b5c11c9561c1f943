#pragma once
// Installer: a component on a context object whose InstallBindings adds bindings to the context's container.

#include "engine/core/Component.h"
#include "engine/di/Container.h"

namespace engine::di {

class Installer : public Component {
 public:
  virtual void InstallBindings() = 0;

  Container& GetContainer() const { return *_container; }
  void SetContainer(Container& container) { _container = &container; }

 private:
  Container* _container = nullptr;
};

}  // namespace engine::di
