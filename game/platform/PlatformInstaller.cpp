#include "game/platform/PlatformInstaller.h"

#include "game/platform/LocalMessageQueue.h"

namespace game {

void PlatformInstaller::InstallBindings() {
  auto& c = GetContainer();
  if (!c.HasBinding<INetworkMessageQueue>()) c.BindInterface<INetworkMessageQueue, LocalMessageQueue>();
}

}  // namespace game
