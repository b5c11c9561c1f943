/*
 * Builds the application-wide part of the container: the signal bus, the signals with their
 * commands, and the shared models and services. InstallBindings runs the steps in a fixed order,
 * because declaring signals needs the bus. Other installers, such as those for the cloud and the
 * game catalogues, resolve the same bus, so this one has to run before them unless a bus is
 * already bound. The static configuration is read while installing, so its cost and its errors
 * fall at start-up.
 */
#include "game/app/CoreContextInstaller.h"

#include "game/app/HackerService.h"
#include "game/app/LoadSceneCommand.h"
#include "game/app/LoadSceneModel.h"
#include "game/app/SkillModel.h"
#include "game/base/CloudSignal.h"
#include "game/base/CoreSignal.h"
#include "game/base/GameplaySignals.h"
#include "game/base/HackerDetectionManager.h"
#include "game/base/LobbyModel.h"
#include "game/base/MachineState.h"
#include "game/base/NetworkSignal.h"
#include "game/base/PlayerSignal.h"
#include "game/base/SkillSignals.h"
#include "game/cloud/AddCurrencyCommand.h"
#include "game/cloud/AddXpCommand.h"
#include "game/cloud/AdsService.h"
#include "game/cloud/BuyShopItemCommand.h"
#include "game/cloud/CreatePlayerCommand.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/GamePackModel.h"
#include "game/cloud/GlobalLeaderboardsService.h"
#include "game/cloud/GuestAccountManager.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/cloud/SerializeHelper.h"
#include "game/cloud/SkinModel.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/menu/HouseAdsProvider.h"
#include "game/net/NetworkCallback.h"
#include "game/net/NetworkEventsService.h"
#include "game/net/SharedObjectOwnershipService.h"
#include "game/platform/IAnalytics.h"
#include "game/ui/AnalyticsService.h"
#include "game/ui/LocalNotificationService.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/core/World.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

namespace game {
namespace {

// The shipped static configuration; a missing or broken resource leaves the defaults and says why.
std::shared_ptr<StaticDataHolder> LoadStaticDataHolder(engine::World& world) {
  auto text = world.GetResources().LoadText(StaticDataHolder::kResourcePath);
  if (!text) {
    engine::log::Error("CoreContextInstaller: {} is null", StaticDataHolder::kResourcePath);
    return std::make_shared<StaticDataHolder>();
  }
  try {
    // Parse reports bad content by throwing; catching it here keeps a broken resource from
    // stopping the installation.
    return std::make_shared<StaticDataHolder>(SerializeHelper::Parse<StaticDataHolder>(*text));
  } catch (const std::exception& error) {
    engine::log::Error("CoreContextInstaller: {}: {}", StaticDataHolder::kResourcePath, error.what());
    return std::make_shared<StaticDataHolder>();
  }
}

}  // namespace

void CoreContextInstaller::InstallBindings() {
  auto& container = GetContainer();
  // An existing bus is kept. A second one would split the traffic: signals fired on one would not
  // reach commands bound on the other.
  if (!container.HasBinding<engine::di::SignalBus>()) {
    container.BindInstance(std::make_shared<engine::di::SignalBus>(container));
  }
  Commands();
  Singletons();
  EmptyBindings();
}

// Declares the signals first and binds commands to some of them afterwards. A signal with no
// command here, such as LoggedToCloud, is only announced as far as this installer goes.
// InitAppSignal and EndLoadingSignal are absent because BindGameInstaller declares them.
void CoreContextInstaller::Commands() {
  auto& bus = GetContainer().Resolve<engine::di::SignalBus>();
  bus.DeclareSignal<CoreSignal::LoggedToCloud>();
  bus.DeclareSignal<CoreSignal::AdsFinishedSignal>();
  bus.DeclareSignal<CoreSignal::ShowWindowSignal>(true);
  bus.DeclareSignal<CoreSignal::HideWindowSignal>(true);
  bus.DeclareSignal<CoreSignal::LoadSceneSignal>();
  bus.DeclareSignal<CoreSignal::ApplicationFocusOn>();
  bus.DeclareSignal<CoreSignal::ApplicationFocusOff>();
  bus.DeclareSignal<PlayerSignal::CreatePlayerSignal>();
  bus.DeclareSignal<PlayerSignal::AddCurrencySignal>();
  bus.DeclareSignal<PlayerSignal::BuyShopItemSignal>();
  bus.DeclareSignal<PlayerSignal::UpdateAttributes>();
  bus.DeclareSignal<PlayerSignal::UpdateSkills>();
  bus.DeclareSignal<GameplaySignals::Disconnect>();
  bus.DeclareSignal<GameplaySignals::AddXp>();
  bus.DeclareSignal<GameplaySignals::LevelUp>();
  bus.DeclareSignal<NetworkSignal::OnNetworkPlayerConnected>();
  bus.DeclareSignal<NetworkSignal::OnNetworkPlayerDisconnected>();
  bus.DeclareSignal<SkillSignals::ChooseSkill>();
  bus.DeclareSignal<SkillSignals::SetSkill>();
  bus.DeclareSignal<SkillSignals::AfterBuySkill>();

  bus.BindCommand<CoreSignal::LoadSceneSignal, LoadSceneCommand>();
  bus.BindCommand<PlayerSignal::CreatePlayerSignal, CreatePlayerCommand>();
  bus.BindCommand<PlayerSignal::AddCurrencySignal, AddCurrencyCommand>();
  bus.BindCommand<PlayerSignal::BuyShopItemSignal, BuyShopItemCommand>();
  bus.BindCommand<GameplaySignals::AddXp, AddXpCommand>();
}

// Registers one shared instance per type, so that every class taking a model or service from this
// container sees the same state.
void CoreContextInstaller::Singletons() {
  auto& c = GetContainer();
  c.BindSingle<LobbyModel>();
  c.BindSingle<NetworkEventsService>();
  c.BindSingle<LocalNotificationService>();
  c.BindSingle<WindowManager>();
  c.BindSingle<PopupFactory>();
  // Has to be shared: CreateAppStateMachineCommand fills this machine with states, while
  // EndLoadingCommand and CloudReconnectCommand ask it for transitions. With separate instances
  // those requests would meet a machine without states.
  c.BindSingle<MachineState>();
  // Without a world no StaticDataHolder is bound here at all, whereas a failed load still binds
  // one with default values.
  if (engine::World* world = c.GetWorld()) c.BindInstance(LoadStaticDataHolder(*world));
  c.BindSingle<Vocabulary>();
  c.BindInterface<IAnalytics, AnalyticsService>();
  // Carries the name of the requested scene: BetweenSceneController loads ActualLevel, and
  // ClientApplication compares it with the active scene to tell when a state's scene is up.
  c.BindSingle<LoadSceneModel>();
  c.BindSingle<PlayerGamestateModel>();
  c.BindSingle<CurrencyModel>();
  c.BindSingle<GuestAccountManager>();
  c.BindSingle<GlobalLeaderboardsService>();
  c.BindSingle<SkinModel>();
  c.BindSingle<GamePackModel>();
  // AdsService and others can depend on the interface alone, so the source of the ads is chosen on
  // this line.
  c.BindInterface<IAdsProvider, HouseAdsProvider>();
  c.BindSingle<AdsService>();
  // NetworkCallback is bound as a component, so it needs a game object to live on; the string
  // names that object.
  c.BindComponentOnNewObject<NetworkCallback>("NetworkCallback");
}

// The empty bindings, all in this one list: classes with no behaviour yet that stand in for features still to
// come (cheat detection, shared object ownership, the skill tree). They are bound now
// so that the classes which already take them (NetworkConnectToMaster takes the HackerDetectionManager) keep
// the constructor shape the features will fill in. A class leaves this list with its first behaviour.
// PlayerMarkAsHackerCommand, bound to its signal in CloudContextInstaller, is the one empty command.
void CoreContextInstaller::EmptyBindings() {
  auto& c = GetContainer();
  c.BindSingle<HackerService>();
  c.BindSingle<SharedObjectOwnershipService>();
  c.BindSingle<SkillModel>();
  c.BindSingle<HackerDetectionManager>();
}

}  // namespace game
