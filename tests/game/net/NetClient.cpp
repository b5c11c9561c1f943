/*
 * Wires a world, a container, a realtime session and a state machine into one client that advances
 * when a test steps its world. The constructor binds everything and starts the container; the
 * connecting scene then adds the components that take the machine from connectState to the match
 * or the menu. The pump helpers step the listed clients in turn, so a client missing from the list
 * makes no progress during that wait. ConnectClient and JoinSameRoom bypass the connecting scene
 * and drive the session directly, which leaves the machine's state untouched.
 */
#include "tests/game/net/NetClient.h"

#include <algorithm>

#include "engine/di/InjectableTypes.h"
#include "game/app/GameState.h"
#include "game/base/CoreSignal.h"
#include "game/base/GameplaySignals.h"
#include "game/base/HackerDetectionManager.h"
#include "game/base/NetworkSignal.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/NetworkConfig.h"
#include "game/net/NetComponents.h"
#include "game/net/NetworkConnectToGame.h"
#include "game/net/NetworkConnectToMaster.h"
#include "game/net/NetworkEventsService.h"
#include "game/platform/INetworkMessageQueue.h"
#include "game/platform/RealtimeSettings.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"
#include "tests/support/PumpUntil.h"

namespace game::test {
namespace {

// The room sizes differ, 4 and 6, so a test can tell the mode from the size. The level thresholds
// run 10, 20, up to 200: xp 95 has passed nine of them, and xp 100 reaches the tenth.
std::shared_ptr<DataHolder> MakeDataHolder() {
  auto holder = std::make_shared<DataHolder>();
  auto network = std::make_shared<NetworkConfig>();
  network->Version = "1";
  network->MaxPlayersModeA = 4;
  network->MaxPlayersModeB = 6;
  auto connection = std::make_shared<ConnectionConfig>();
  connection->ConnectUsingSettings = "1.0";
  auto levels = std::make_shared<LevelConfig>();
  levels->MaxLevel = 20;
  for (int i = 1; i <= 20; ++i) levels->XpToLevel.push_back(10.0f * i);  // xp 95 is level 9, xp 100 level 10
  holder->_list = {network, connection, levels};
  return holder;
}

}  // namespace

// Matches whole entries: an event with the same name but another body is not counted.
int RecordingAnalytics::Count(const std::string& entry) const {
  return static_cast<int>(std::count(events.begin(), events.end(), entry));
}

// Component types are registered and the world is set before the bindings below, which create
// components on new objects in that world.
NetClient::NetClient(const NetClientOptions& options) {
  RegisterNetComponents(world.Registry());
  engine::di::InjectableTypes::Register<RealtimeSession>();
  container.SetWorld(&world);
  world.PersistentScene().SetInjector(engine::di::MakeInjector(container));

  auto& c = container;
  c.BindInstance(std::make_shared<engine::di::SignalBus>(c));
  auto& bus = c.Resolve<engine::di::SignalBus>();
  bus.DeclareSignal<NetworkSignal::OnNetworkPlayerConnected>(true);
  bus.DeclareSignal<NetworkSignal::OnNetworkPlayerDisconnected>(true);
  bus.DeclareSignal<GameplaySignals::Disconnect>(true);
  bus.DeclareSignal<CoreSignal::LoadSceneSignal>(true);
  bus.DeclareSignal<CoreSignal::ShowWindowSignal>(true);
  bus.DeclareSignal<CoreSignal::HideWindowSignal>(true);

  auto settings = std::make_shared<RealtimeSettings>();
  settings->Port = options.port;
  // Shorter than the pump deadlines of 5 and 8 seconds, so a failed connection is reported before
  // a waiting test gives up.
  settings->ConnectTimeoutMs = 2000;
  c.BindInstance(settings);
  // One session is bound under its own type and both interfaces, so pausing the queue acts on the
  // same session that Realtime() returns.
  c.BindComponentOnNewObject<RealtimeSession, IRealtime, INetworkMessageQueue>("RealtimeSession");
  c.BindComponentOnNewObject<NetworkCallback>("NetworkCallback");
  c.BindInstance<IAnalytics>(analytics);
  c.BindInstance(MakeDataHolder());
  auto player = std::make_shared<PlayerGamestate>();
  player->Nick.SetValue(options.nick);
  player->Xp.SetValue(options.xp);
  c.BindInstance(player);
  auto lobby = std::make_shared<LobbyModel>();
  lobby->GameMode = options.mode;
  c.BindInstance(lobby);
  c.BindSingle<HackerDetectionManager>();
  c.BindSingle<Vocabulary>();
  c.BindSingle<WindowManager>();
  c.BindSingle<PopupFactory>();
  c.BindSingle<MachineState>();
  c.BindSingle<NetworkEventsService>();

  // `session` is a plain pointer for quick access; this class does not free it.
  session = &c.Resolve<RealtimeSession>();
  // The result is not used. Resolving it here makes sure the callback object exists before the
  // first frame.
  c.Resolve<NetworkCallback>();
  auto& machine = c.Resolve<MachineState>();
  // Both branches must fill gameState before the transitions below use it. Either way the tests
  // wait for the id "GameState".
  if (options.realGameState) {
    gameState = machine.AddState(std::make_shared<GameState>());
  } else {
    gameState = std::make_shared<RecordingState>("GameState");
    machine.AddState(gameState);
  }
  machine.AddState(connectState);
  machine.AddState(menuState);
  // These are all the routes: connecting leads to the match or the menu, the match to the menu,
  // and the menu back to connecting. Any other move needs ChangeState.
  machine.AddTransition(connectState, StateTransition(StateTransitions::GoGame, gameState));
  machine.AddTransition(connectState, StateTransition(StateTransitions::GoMenu, menuState));
  machine.AddTransition(gameState, StateTransition(StateTransitions::GoMenu, menuState));
  machine.AddTransition(menuState, StateTransition(StateTransitions::GoConnectToGame, connectState));
  machine.SetStartState(connectState);
  c.Start();
}

// Members are destroyed in reverse order of declaration, so the container goes before the world
// that it points to.
NetClient::~NetClient() = default;

// connectObject remembers the latest object alone, so leave the scene before entering it again.
engine::GameObject& NetClient::EnterConnectScene() {
  engine::GameObject& object = world.CreateObject("ConnectToGame", &world.PersistentScene());
  object.AddComponent<NetworkConnectToGame>();
  object.AddComponent<NetworkConnectToMaster>();
  connectObject = &object;
  return object;
}

void NetClient::LeaveConnectScene() {
  // Clearing the pointer afterwards makes a second call do nothing instead of destroying the
  // object twice.
  if (connectObject) world.Destroy(*connectObject);
  connectObject = nullptr;
}

std::string NetClient::StateId() const {
  // Resolve is not callable on a const container, hence the cast. With no current state the result
  // is an empty string, which equals none of the awaited ids.
  auto* actual = const_cast<engine::di::Container&>(container).Resolve<MachineState>().Actual();
  return actual ? actual->Id() : std::string();
}

namespace {

void Frame(Clients clients) {
  for (NetClient* c : clients) c->Frame();
}

}  // namespace

// An initializer_list does not own its elements; they live until the caller's full expression
// ends. Capturing it by reference is fine here because the lambda is used within the call.
bool PumpUntil(Clients clients, const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  // Nothing is stepped when `done` holds already.
  return done() || test_support::PumpUntil([&] { Frame(clients); }, done, deadline);
}

void PumpFor(Clients clients, std::chrono::milliseconds duration) {
  test_support::PumpFor([&] { Frame(clients); }, duration);
}

bool ConnectClient(NetClient& c) {
  // The connecting scene is not involved, so the nickname is copied from the player record by
  // hand, before the connection is opened.
  c.Realtime().SetNickName(c.container.Resolve<PlayerGamestate>().Nick.Value());
  if (!c.Realtime().ConnectUsingSettings("test")) return false;
  return PumpUntil({&c}, [&] { return c.Realtime().IsConnectedAndReady(); });
}

// `a` enters first and becomes actor 1 and master, `b` becomes actor 2; tests rely on these
// numbers. Each step waits for the one before it, and the first failure returns false.
bool JoinSameRoom(NetClient& a, NetClient& b) {
  if (!ConnectClient(a) || !ConnectClient(b)) return false;
  NetworkRoomOptions options;
  options.MaxPlayers = 4;
  if (!a.Realtime().CreateRoom("", options)) return false;
  if (!PumpUntil({&a}, [&] { return a.Realtime().InRoom(); })) return false;
  if (!b.Realtime().JoinRoom(a.Realtime().RoomName())) return false;
  // Being in the room is not enough: `b` can be inside before `a` has processed the arrival, so
  // both sides are checked.
  return PumpUntil({&a, &b}, [&] { return b.Realtime().InRoom() && a.Realtime().PlayerList().size() == 2; });
}

}  // namespace game::test
