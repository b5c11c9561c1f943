// The match state pauses the realtime queue inside the joined-room callback and the match scene resumes it,
// with nothing lost or reordered.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/net/GameEventCode.h"
#include "game/net/GameInitActionsController.h"
#include "game/net/NetworkEventsService.h"
#include "game/platform/INetworkMessageQueue.h"
#include "realtime/server/RealtimeServer.h"
#include "tests/game/net/NetClient.h"

namespace game::test {
namespace {

TEST(MessageQueueTest, PausedByTheMatchStateAndResumedByTheMatchSceneLosingNothing) {
  realtime::RealtimeServer server(realtime::RealtimeServerOptions{});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  NetClient host(NetClientOptions{server.Port(), 0, GameMode::ModeA, "Host"});
  NetClientOptions joinerOptions{server.Port(), 0, GameMode::ModeA, "Joiner"};
  joinerOptions.realGameState = true;
  NetClient joiner(joinerOptions);

  // The host is in a room and creates objects before the joiner arrives.
  host.EnterConnectScene();
  ASSERT_TRUE(PumpUntil({&host}, [&] { return host.StateId() == "GameState"; }));
  const int32_t early = host.Realtime().Instantiate("Items/Early", {}, {});
  ASSERT_NE(early, 0);

  std::vector<int> instantiated;
  auto created = joiner.Callback().OnNetworkInstantiateAction.Add(
      [&](const NetworkInstantiateInfo& info) { instantiated.push_back(info.View.ViewId); });
  std::vector<int> events;
  const engine::Subscription particles = joiner.container.Resolve<NetworkEventsService>().AddListener(
      0, [&](uint8_t, const std::optional<NetValue>& p, int32_t) {
        events.push_back(p ? p->TryGet<int32_t>() ? *p->TryGet<int32_t>() : -1 : -2);
      });

  joiner.EnterConnectScene();
  auto& queue = joiner.container.Resolve<INetworkMessageQueue>();
  ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return joiner.StateId() == "GameState"; }));
  EXPECT_FALSE(queue.IsMessageQueueRunning());
  // The snapshot's objects that followed the join reply are held back.
  EXPECT_TRUE(instantiated.empty());

  // Traffic during the scene change waits too.
  auto& hostEvents = host.container.Resolve<NetworkEventsService>();
  ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Realtime().PlayerList().size() == 2; }));
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(hostEvents.SendEvent(0, GameEventCode::CreateParticle, NetValue(int32_t{i})));
  const int32_t late = host.Realtime().Instantiate("Items/Late", {}, {});
  PumpFor({&host, &joiner}, std::chrono::milliseconds(200));
  EXPECT_TRUE(instantiated.empty());
  EXPECT_TRUE(events.empty());

  // The match scene starts.
  joiner.world.CreateObject("Game", &joiner.world.PersistentScene())
      .AddComponent<GameInitActionsController>();
  EXPECT_TRUE(queue.IsMessageQueueRunning());
  ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return events.size() == 20 && instantiated.size() == 2; }));
  EXPECT_EQ(instantiated, (std::vector<int>{early, late}));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(events[i], i);
}

}  // namespace
}  // namespace game::test
