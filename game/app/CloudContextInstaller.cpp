/*
 * Connects the cloud features to the container in two steps: storage interfaces to their backend
 * classes, then cloud signals to the commands that answer them. Code that wants a cloud action
 * fires a signal and needs no knowledge of the command class. The signal bus must already be
 * bound, which CoreContextInstaller takes care of.
 */
#include "game/app/CloudContextInstaller.h"

#include "game/app/CloudReconnectCommand.h"
#include "game/app/PlayerMarkAsHackerCommand.h"
#include "game/base/CloudSignal.h"
#include "game/cloud/BackendTitleCloudStorage.h"
#include "game/cloud/BackendTitleStatisticsStorage.h"
#include "game/cloud/BackendUserCloudStorage.h"
#include "game/cloud/GetPlayerInventoryCommand.h"
#include "game/cloud/MakeCoinsPaymentsCommand.h"
#include "game/cloud/MakeGoldPaymentsCommand.h"
#include "game/cloud/SendPlayerGamestateCommand.h"
#include "game/ui/NeedMoreCoinsCommand.h"
#include "game/ui/NeedMoreGoldCommand.h"

#include "engine/di/SignalBus.h"

namespace game {

void CloudContextInstaller::InstallBindings() {
  auto& c = GetContainer();
  // Users such as ConnectToServer take the interface, so a different backend class can be put in
  // here without touching them.
  c.BindInterface<IUserCloudStorage, BackendUserCloudStorage>();
  c.BindInterface<ITitleCloudStorage, BackendTitleCloudStorage>();
  c.BindInterface<ITitleStatisticsStorage, BackendTitleStatisticsStorage>();

  auto& bus = c.Resolve<engine::di::SignalBus>();
  bus.DeclareSignal<CloudSignal::MakeCoinsPaymentsSignal>();
  bus.DeclareSignal<CloudSignal::MakeGoldPaymentsSignal>();
  bus.DeclareSignal<CloudSignal::NeedMoreCoinsSignal>();
  bus.DeclareSignal<CloudSignal::NeedMoreGoldSignal>();
  bus.DeclareSignal<CloudSignal::SendPlayerGamestateSignal>();
  bus.DeclareSignal<CloudSignal::CloudCommunicationErrorSignal>();
  bus.DeclareSignal<CloudSignal::MarkAsHackerSignal>();
  bus.DeclareSignal<CloudSignal::GetPlayerInventorySignal>();

  // Each signal is declared above before a command is bound to it; a new signal that runs a
  // command needs a line in both blocks.
  bus.BindCommand<CloudSignal::SendPlayerGamestateSignal, SendPlayerGamestateCommand>();
  bus.BindCommand<CloudSignal::CloudCommunicationErrorSignal, CloudReconnectCommand>();
  bus.BindCommand<CloudSignal::MarkAsHackerSignal, PlayerMarkAsHackerCommand>();
  bus.BindCommand<CloudSignal::GetPlayerInventorySignal, GetPlayerInventoryCommand>();
  bus.BindCommand<CloudSignal::MakeCoinsPaymentsSignal, MakeCoinsPaymentsCommand>();
  bus.BindCommand<CloudSignal::MakeGoldPaymentsSignal, MakeGoldPaymentsCommand>();
  // The last two commands are handed the signal's Amount instead of the whole signal: one fired
  // with Amount 50 passes on 50.
  bus.BindCommandToField<CloudSignal::NeedMoreCoinsSignal, NeedMoreCoinsCommand,
                         &CloudSignal::NeedMoreCoinsSignal::Amount>();
  bus.BindCommandToField<CloudSignal::NeedMoreGoldSignal, NeedMoreGoldCommand,
                         &CloudSignal::NeedMoreGoldSignal::Amount>();
}

}  // namespace game
