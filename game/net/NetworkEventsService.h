#pragma once
// NetworkEventsService: object-addressed network events; started and stopped with the container. Its behaviour arrives with its feature; until then start and stop only log.

#include "engine/di/Lifecycle.h"
#include "engine/log/Log.h"

namespace game {

class NetworkEventsService : public engine::di::IInitializable, public engine::di::IDisposable {
 public:
  void Initialize() override { engine::log::Info("NetworkEventsService: started"); }
  void Dispose() override { engine::log::Info("NetworkEventsService: stopped"); }
};

}  // namespace game
