/*
 * Creates a record, binds it in the container and then requests its upload, in that order, so that
 * the record is already bound when the signal fires. A missing configuration is replaced by an
 * empty one and does not stop the sequence.
 */
#include "game/cloud/CreatePlayerCommand.h"

#include "game/base/CloudSignal.h"
#include "game/cloud/DataHolder.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/PlayerGamestateBinder.h"
#include "game/cloud/StaticDataHolder.h"

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

#include <memory>
#include <random>

namespace game {

int CreatePlayerCommand::RandomNickNumber() {
  std::random_device device;
  // The distribution includes both ends, so the - 1 keeps the exclusive maximum from being drawn.
  std::uniform_int_distribution<int> number(PlayerGamestate::kNickNumberMin,
                                            PlayerGamestate::kNickNumberMax - 1);
  return number(device);
}

void CreatePlayerCommand::Execute() {
  // Without a configuration the player still gets a record (with empty lists) rather than none at all.
  if (!_dataHolder)
    engine::log::Warning("CreatePlayerCommand: no title configuration; attributes and skills stay empty");
  if (!_staticDataHolder)
    engine::log::Warning("CreatePlayerCommand: no static configuration; skins stay empty");
  // These empty holders live until Execute returns, so the references passed to CreateNew stay
  // valid during the call.
  const DataHolder emptyTitle;
  const StaticDataHolder emptyStatic;
  auto record = std::make_shared<PlayerGamestate>(
      PlayerGamestate::CreateNew(_dataHolder ? *_dataHolder : emptyTitle,
                                 _staticDataHolder ? *_staticDataHolder : emptyStatic, RandomNickNumber()));
  // Logged before the bind because record is moved from on the next line and must not be read
  // after that.
  engine::log::Info("CreatePlayerCommand: new player {}", record->Nick.Value());
  PlayerGamestateBinder::Bind(*_container, std::move(record));
  _signalBus->Fire(CloudSignal::SendPlayerGamestateSignal{.Force = true});
}

}  // namespace game
