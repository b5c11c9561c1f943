// Matchmaking through the connecting scene's components against a real realtime server.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/log/LogCapture.h"
#include "game/net/NetworkConnectToGame.h"
#include "game/net/NetworkConnectToMaster.h"
#include "game/net/PropertiesNameModel.h"
#include "game/platform/ApplicationInstall.h"
#include "realtime/server/RealtimeServer.h"
#include "tests/game/net/NetClient.h"

namespace game::test {
namespace {

using engine::log::Level;

// Each test gets a server of its own, so rooms made in one test cannot be found in another. The
// clients are locals of the test bodies and are therefore destroyed before the fixture's server,
// and `log` outlives the server because it is declared first.
class MatchmakingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    realtime::RealtimeServerOptions options;
    server = std::make_unique<realtime::RealtimeServer>(options);
    std::string error;
    // A fatal failure here keeps the test body from running, so the tests may use `server->Port()`
    // without checking it.
    ASSERT_TRUE(server->Start(&error)) << error;
  }

  // Reads the port at the time of the call, so the server has to be running. Matchmaking begins
  // later, when the test enters the connecting scene.
  std::unique_ptr<NetClient> Client(float xp, GameMode mode, const std::string& nick) {
    return std::make_unique<NetClient>(NetClientOptions{server->Port(), xp, mode, nick});
  }

  // Enters the connecting scene and waits for the match state.
  static bool Match(NetClient& c) {
    c.EnterConnectScene();
    // Steps this client alone. Clients matched earlier stand still meanwhile and learn of new
    // players when they are next pumped.
    return PumpUntil({&c}, [&] { return c.StateId() == "GameState"; });
  }

  engine::log::LogCapture log;
  std::unique_ptr<realtime::RealtimeServer> server;
};

TEST_F(MatchmakingTest, BracketAndModeDecideTheRoom) {
  // xp 95 is level 9 (bracket 0), xp 100 is level 10 (bracket 1).
  auto first = Client(95, GameMode::ModeA, "First");
  // xp 0 is far from 95 but in the same bracket, so sharing a room with First shows that the
  // bracket decides and not the exact xp.
  auto sameKind = Client(0, GameMode::ModeA, "SameKind");
  auto level10 = Client(100, GameMode::ModeA, "Level10");
  auto modeB = Client(95, GameMode::ModeB, "ModeB");

  for (NetClient* c : {first.get(), sameKind.get(), level10.get(), modeB.get()}) {
    // The clients match one after another: First must already have its room when SameKind
    // searches, or both could find nothing and create one each.
    ASSERT_TRUE(Match(*c)) << c->Realtime().NickName() << " is in " << c->StateId();
  }

  const std::string room = first->Realtime().RoomName();
  EXPECT_EQ(sameKind->Realtime().RoomName(), room);
  EXPECT_NE(level10->Realtime().RoomName(), room);
  EXPECT_NE(modeB->Realtime().RoomName(), room);
  EXPECT_NE(modeB->Realtime().RoomName(), level10->Realtime().RoomName());

  // The creators found nothing and created; the one who joined did not.
  const std::string failed = std::string(NetworkConnectToGame::JoinRoomFailedEvent) + "|info";
  // Count compares the whole "name|body" text, which is why `failed` includes the body. One such
  // event means one search that found no room.
  EXPECT_EQ(first->analytics->Count(failed), 1);
  EXPECT_EQ(sameKind->analytics->Count(failed), 0);
  EXPECT_EQ(level10->analytics->Count(failed), 1);
  EXPECT_EQ(modeB->analytics->Count(failed), 1);

  // Room size and properties follow the mode and the creator's bracket.
  EXPECT_EQ(first->Realtime().RoomMaxPlayers(), 4);
  EXPECT_EQ(modeB->Realtime().RoomMaxPlayers(), 6);
  const auto props = level10->Realtime().RoomProperties();
  // The property holds the bracket, 1, and not the level, 10.
  EXPECT_EQ(props.at(PropertiesNameModel::Level), NetValue(int32_t{1}));
  EXPECT_EQ(props.at(PropertiesNameModel::Mode), NetValue(int32_t{0}));
  EXPECT_EQ(modeB->Realtime().RoomProperties().at(PropertiesNameModel::Mode), NetValue(int32_t{1}));

  // The nickname comes from the player record, and the join is logged once per client.
  PumpUntil({first.get(), sameKind.get()}, [&] { return first->Realtime().PlayerList().size() == 2; });
  // First was not stepped while SameKind joined, so its list reaches two players during the wait
  // above. That wait's result is not checked; the size assertion below is what protects the access
  // to players[1].
  const auto players = first->Realtime().PlayerList();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[1].NickName, "SameKind");
  // One capture receives the lines of all four clients. The other creators are actor 1 as well, so
  // the room name is needed to tell their lines apart.
  EXPECT_EQ(log.Count(Level::Info,
                      "NetworkConnectToGame: joined room " + room + " as actor 2 (players 2/4, master 1)"),
            1);
  EXPECT_EQ(log.Count(Level::Info,
                      "NetworkConnectToGame: joined room " + room + " as actor 1 (players 1/4, master 1)"),
            1);
}

// Mode A rooms hold 4 in the test configuration, so P0 to P3 fill the first room and P4 is the
// first client that has to go elsewhere.
TEST_F(MatchmakingTest, FullRoomIsSkippedAndANewOneCreated) {
  std::vector<std::unique_ptr<NetClient>> clients;
  for (int i = 0; i < 5; ++i) {
    clients.push_back(Client(0, GameMode::ModeA, "P" + std::to_string(i)));
    // Waiting for each match before creating the next client keeps the join order fixed, so the
    // client left over is the last one.
    ASSERT_TRUE(Match(*clients.back()));
  }
  const std::string room = clients[0]->Realtime().RoomName();
  for (int i = 1; i < 4; ++i) EXPECT_EQ(clients[i]->Realtime().RoomName(), room);
  EXPECT_NE(clients[4]->Realtime().RoomName(), room);  // the room holds 4 in mode A
}

TEST_F(MatchmakingTest, StillConnectedAfterAMatchStartsMatchmakingWithoutConnecting) {
  auto c = Client(0, GameMode::ModeA, "Again");
  ASSERT_TRUE(Match(*c));
  // The scene goes first and takes its handlers with it, so the callbacks caused by leaving the
  // room reach no connecting component.
  c->LeaveConnectScene();
  ASSERT_TRUE(c->Realtime().LeaveRoom());
  ASSERT_TRUE(PumpUntil({c.get()}, [&] { return c->Realtime().IsConnectedAndReady(); }));
  // The machine has no transition from the match back to connecting, so the state is set directly.
  // It also makes the wait below meaningful, since the client would otherwise still be in
  // "GameState".
  c->Machine().ChangeState(c->connectState);

  c->EnterConnectScene();
  c->Frame();  // Start runs: matchmaking begins at once
  EXPECT_TRUE(PumpUntil({c.get()}, [&] { return c->StateId() == "GameState"; }));
  const std::string connecting =
      "RealtimeSession: connecting to 127.0.0.1:" + std::to_string(server->Port()) + " as version i_1.0";
  // Counted over both passes through the connecting scene: the first one connects, and a second
  // connection would make this 2.
  EXPECT_EQ(log.Count(Level::Info, connecting), 1);
}

TEST_F(MatchmakingTest, VersionTextCarriesTheDevelopmentPrefixUnlessInstalledFromTheStore) {
  struct Case {
    std::optional<ApplicationInstall::Mode> mode;
    std::string expected;
  };
  const Case cases[] = {{ApplicationInstall::Mode::Store, "1.0"},
                        {ApplicationInstall::Mode::Developer, "i_1.0"},
                        {ApplicationInstall::Mode::Adhoc, "i_1.0"},
                        {ApplicationInstall::Mode::Editor, "i_1.0"},
                        {std::nullopt, "i_1.0"}};
  for (const auto& test : cases) {
    auto c = Client(0, GameMode::ModeA, "V");
    // The binding is made before the connecting components exist, so it is in place when they are
    // added. For nullopt nothing is bound, and the expected text is the same as for a development
    // install.
    if (test.mode)
      c->container.BindInstance(std::make_shared<ApplicationInstall>(ApplicationInstall{*test.mode}));
    auto* master = c->EnterConnectScene().GetComponent<NetworkConnectToMaster>();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->VersionText("1.0"), test.expected);
  }
}

// Both clients have the same xp and mode, so they would share a room if the install kind did not
// matter. It enters through the version text, "1.0" against "i_1.0".
TEST_F(MatchmakingTest, StoreAndDevelopmentInstallsNeverMeet) {
  auto store = Client(0, GameMode::ModeA, "Store");
  store->container.BindInstance(
      std::make_shared<ApplicationInstall>(ApplicationInstall{ApplicationInstall::Mode::Store}));
  auto development = Client(0, GameMode::ModeA, "Development");
  ASSERT_TRUE(Match(*store));
  ASSERT_TRUE(Match(*development));
  EXPECT_NE(store->Realtime().RoomName(), development->Realtime().RoomName());
  EXPECT_EQ(development->Realtime().PlayerList().size(), 1u);
}

// No frame is run, so both switches must already be off once the components have been added.
TEST_F(MatchmakingTest, ConnectingSwitchesOffLobbyAndSceneSync) {
  auto c = Client(0, GameMode::ModeA, "S");
  c->EnterConnectScene();
  EXPECT_FALSE(c->Realtime().AutoJoinLobby());
  EXPECT_FALSE(c->Realtime().AutomaticallySyncScene());
}

TEST_F(MatchmakingTest, UnreachableServiceShowsTheErrorAndGoesBackToTheMenu) {
  // The port is read before the server stops, and the client is built by hand from that copy,
  // because Client() would ask the stopped server.
  const uint16_t port = server->Port();
  server->Stop();
  auto c = std::make_unique<NetClient>(NetClientOptions{port, 0, GameMode::ModeA, "Lost"});
  c->EnterConnectScene();
  // The 8 seconds leave room for the client's 2 second connect timeout and replace the default
  // deadline of 5.
  ASSERT_TRUE(PumpUntil(
      {c.get()}, [&] { return c->StateId() == "MenuState"; }, std::chrono::seconds(8)));
  EXPECT_EQ(c->menuState->entered, 1);
  // The attempt ended before a room search, so no failed join may be recorded.
  EXPECT_EQ(c->analytics->Count(std::string(NetworkConnectToGame::JoinRoomFailedEvent) + "|info"), 0);
}

TEST_F(MatchmakingTest, ConnectionDroppingBeforeARoomIsJoinedGoesBackToTheMenu) {
  auto c = Client(0, GameMode::ModeA, "Drop");
  // Only the connecting half, so the client waits on the master server.
  auto& object = c->world.CreateObject("ConnectOnly", &c->world.PersistentScene());
  // Without NetworkConnectToGame on the object, no component searches for a room, and the client
  // stays connected outside one until the server stops.
  object.AddComponent<NetworkConnectToMaster>();
  ASSERT_TRUE(PumpUntil({c.get()}, [&] { return c->Realtime().IsConnected(); }));
  server->Stop();
  ASSERT_TRUE(PumpUntil(
      {c.get()}, [&] { return c->StateId() == "MenuState"; }, std::chrono::seconds(8)));
  EXPECT_EQ(c->menuState->entered, 1);
  // The extra frames give a second failure callback time to arrive; it must not enter the menu
  // again.
  PumpFor({c.get()}, std::chrono::milliseconds(100));
  EXPECT_EQ(c->menuState->entered, 1);
}

TEST_F(MatchmakingTest, HandlersAreRemovedWithTheConnectingScene) {
  auto c = Client(0, GameMode::ModeA, "Gone");
  c->EnterConnectScene();
  auto& callback = c->Callback();
  EXPECT_EQ(callback.OnConnectedToMasterAction.HandlerCount(), 1u);
  EXPECT_EQ(callback.OnJoinedRoomAction.HandlerCount(), 1u);
  // The failure handler is checked after one frame, whereas the two above are expected as soon as
  // the components are added.
  c->Frame();
  EXPECT_EQ(callback.OnFailedToConnectAction.HandlerCount(), 1u);
  c->LeaveConnectScene();
  // NetworkCallback outlives the connecting object, so a handler left behind could call into a
  // destroyed component. The counts are read without another frame, so removal has to happen
  // within LeaveConnectScene.
  for (size_t count :
       {callback.OnConnectedToMasterAction.HandlerCount(), callback.OnJoinRoomFailedAction.HandlerCount(),
        callback.OnCreateRoomFailedAction.HandlerCount(), callback.OnJoinedRoomAction.HandlerCount(),
        callback.OnFailedToConnectAction.HandlerCount(), callback.OnDisconnectedAction.HandlerCount()}) {
    EXPECT_EQ(count, 0u);
  }
}

}  // namespace
}  // namespace game::test
