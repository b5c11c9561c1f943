#pragma once
// SendPlayerGamestateCommand: saves the player record locally at once and uploads it, either now (forced) or
// after the configured delay in real time. Saves in quick succession lead to one upload of the latest state;
// a failed upload is tried again after the same delay until the backend confirms one.

#include "game/base/CloudSignal.h"
#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/PlayerGamestateModel.h"

#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/prefs/ProtectedPrefs.h"

#include <cstdint>
#include <memory>

namespace game {

class PlayerGamestate;

class SendPlayerGamestateCommand : public std::enable_shared_from_this<SendPlayerGamestateCommand> {
 public:
  void Construct(engine::di::Container& container, PlayerGamestateModel& playerGamestateModel,
                 IUserCloudStorage& userCloudStorage, engine::ProtectedPrefs& prefs, engine::World& world) {
    _container = &container;
    _model = &playerGamestateModel;
    _storage = &userCloudStorage;
    _prefs = &prefs;
    _world = &world;
  }
  void Execute(const CloudSignal::SendPlayerGamestateSignal& signal);

 private:
  // The record bound now; a later load may have replaced the one bound when this save was made.
  PlayerGamestate* Record() const;
  float Delay() const;
  void Send();
  void ScheduleSend();
  void OnSent(std::uint64_t saveCount);

  engine::di::Container* _container = nullptr;
  PlayerGamestateModel* _model = nullptr;
  IUserCloudStorage* _storage = nullptr;
  engine::ProtectedPrefs* _prefs = nullptr;
  engine::World* _world = nullptr;
};

}  // namespace game
