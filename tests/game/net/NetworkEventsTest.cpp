// Object-addressed events and PlayerInited between real clients.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "game/net/CoreEngineEvents.h"
#include "game/net/GameEventCode.h"
#include "game/net/NetworkEventsService.h"
#include "game/net/ServerEventHelper.h"
#include "game/net/ServerEventsService.h"
#include "realtime/server/RealtimeServer.h"
#include "tests/game/net/NetClient.h"

namespace game::test {
namespace {

// One listener call, copied out so that it can be checked after pumping. The label in who is the
// one given to Record, and parameter is empty when the event was sent without one.
struct Received {
  std::string who;
  uint8_t eventID;
  std::optional<NetValue> parameter;
  int32_t sender;
};

// Puts three clients into one room on a server of the test's own. The join order fixes the actor
// numbers the tests rely on: a is 1, b is 2 and c is 3.
class NetworkEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<realtime::RealtimeServer>(realtime::RealtimeServerOptions{});
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    // The clients are made after Start because they need the port the server really got.
    for (auto* slot : {&a, &b, &c}) {
      *slot = std::make_unique<NetClient>(NetClientOptions{server->Port(), 0, GameMode::ModeA, "N"});
    }
    ASSERT_TRUE(JoinSameRoom(*a, *b));
    ASSERT_TRUE(ConnectClient(*c));
    // c joins by room name once a and b are inside, which makes it actor 3, the number used below
    // to address it.
    ASSERT_TRUE(c->Realtime().JoinRoom(a->Realtime().RoomName()));
    ASSERT_TRUE(PumpUntil({a.get(), b.get(), c.get()}, [&] {
      // c must have its own join reply too, not only be announced to the others.
      return a->Realtime().PlayerList().size() == 3 && b->Realtime().PlayerList().size() == 3 &&
             c->Realtime().PlayerList().size() == 3;
    }));
  }
  // Resolves from the client's own container, so listeners added for b are unknown to a and c.
  static NetworkEventsService& Events(NetClient& client) {
    return client.container.Resolve<NetworkEventsService>();
  }
  // Makes a listener that appends to received under the label who. The label is captured by value
  // because the action outlives the argument. The fixture is captured by pointer, which works
  // because the subscriptions are locals of the test body and end before the fixture does.
  NetworkEventsService::EventAction Record(const std::string& who) {
    return [this, who](uint8_t id, const std::optional<NetValue>& parameter, int32_t sender) {
      received.push_back({who, id, parameter, sender});
    };
  }
  // Waits up to three seconds for count events, then pumps 30 ms more so that a surplus event
  // would still show up in the caller's size check. The result of the wait is ignored, since that
  // same check reports a shortfall. With a count of 0 the condition holds from the start, which
  // leaves the 30 ms.
  void Pump(size_t count) {
    PumpUntil(
        {a.get(), b.get(), c.get()}, [&] { return received.size() >= count; }, std::chrono::seconds(3));
    PumpFor({a.get(), b.get(), c.get()}, std::chrono::milliseconds(30));  // nothing more arrives
  }

  engine::log::LogCapture log;
  std::unique_ptr<realtime::RealtimeServer> server;
  std::unique_ptr<NetClient> a, b, c;
  std::vector<Received> received;
};

TEST_F(NetworkEventsTest, EventWithoutParameterReachesTheOthersListenersOfThatIdOnly) {
  // Four listeners, of which two may fire: a7 belongs to the sender and b8 listens to another id.
  // The handles are kept to the end of the test because resetting one ends its listening, as the
  // next test shows.
  const engine::Subscription subscriptions[] = {
      Events(*a).AddListener(7, Record("a7")), Events(*b).AddListener(7, Record("b7")),
      Events(*b).AddListener(8, Record("b8")), Events(*c).AddListener(7, Record("c7"))};
  ASSERT_TRUE(Events(*a).SendEvent(7, GameEventCode::DashEffect));
  Pump(2);
  ASSERT_EQ(received.size(), 2u);
  // b and c are separate clients, so the order in which their events arrive is left open and
  // either label is accepted.
  for (const auto& r : received) {
    EXPECT_TRUE(r.who == "b7" || r.who == "c7") << r.who;
    EXPECT_EQ(r.eventID, GameEventCode::DashEffect);
    EXPECT_FALSE(r.parameter.has_value());
    // The sender is a, the first to enter the room, hence actor 1.
    EXPECT_EQ(r.sender, 1);
  }
}

TEST_F(NetworkEventsTest, ListenersOfOneIdRunInOrderAndRemovalLeavesAnEmptyEntry) {
  auto first = Events(*b).AddListener(5, Record("first"));
  auto second = Events(*b).AddListener(5, Record("second"));
  ASSERT_TRUE(Events(*a).SendEvent(5, GameEventCode::MuzzleEffect, NetValue(int32_t{2})));
  Pump(2);
  ASSERT_EQ(received.size(), 2u);
  // Both entries come from a single event, and listeners on the same id are called in the order
  // they were added.
  EXPECT_EQ(received[0].who, "first");
  EXPECT_EQ(received[1].who, "second");
  EXPECT_EQ(received[0].parameter, std::optional<NetValue>(NetValue(int32_t{2})));

  received.clear();
  first.Reset();
  second.Reset();
  // An id whose listeners have gone keeps its entry with a count of 0, which is a different state
  // from an id that never had a listener.
  EXPECT_TRUE(Events(*b).HasEntry(5));
  EXPECT_EQ(Events(*b).ListenerCount(5), 0u);
  // Two ways to have no listener: id 5 has an empty entry on b and id 1234 has none at all.
  // Neither may call anything or log a warning.
  ASSERT_TRUE(Events(*a).SendEvent(5, GameEventCode::MuzzleEffect, NetValue(int32_t{2})));
  ASSERT_TRUE(Events(*a).SendEvent(1234, GameEventCode::Dead));  // nobody listens to 1234
  Pump(0);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(log.CountLevel(engine::log::Level::Warning), 0);
}

TEST_F(NetworkEventsTest, ParameterEventToOneActorCarriesItsValuesWithTheirKinds) {
  const engine::Subscription listenerB = Events(*b).AddListener(3, Record("b"));
  const engine::Subscription listenerC = Events(*c).AddListener(3, Record("c"));
  const NetValue damage(NetValue::Array{NetValue(int32_t{150}), NetValue(NetVector3{0, 0, 1})});
  // The first 3 is the object id and the last 3 is the actor number of c. b listens to the same
  // id, so an entry labelled "b" would mean that the event went to more than its target.
  ASSERT_TRUE(Events(*a).SendEvent(3, GameEventCode::Damage, damage, 3));
  const NetValue particle(
      NetValue::Array{NetValue::Byte(0), NetValue(NetVector3{1, 2, 3}), NetValue(NetRotation{0, 0, 0, 1})});
  const engine::Subscription particles = Events(*b).AddListener(0, Record("b0"));
  // No actor is named here, so the event goes to both other clients, but b alone listens to id 0.
  // Together with the damage event that makes the two calls Pump waits for.
  ASSERT_TRUE(Events(*a).SendEvent(0, GameEventCode::CreateParticle, particle));
  Pump(2);
  ASSERT_EQ(received.size(), 2u);
  // The two events end at different clients and may be recorded in either order, so they are told
  // apart by label.
  const Received* toC = received[0].who == "c" ? &received[0] : &received[1];
  const Received* toB = received[0].who == "c" ? &received[1] : &received[0];
  EXPECT_EQ(toC->who, "c");
  EXPECT_EQ(toC->parameter, std::optional<NetValue>(damage));
  EXPECT_EQ(toB->who, "b0");
  EXPECT_EQ(toB->parameter, std::optional<NetValue>(particle));
}

TEST_F(NetworkEventsTest, MalformedContentIsDroppedWithAWarning) {
  const engine::Subscription listener = Events(*b).AddListener(4, Record("b"));
  // Each content breaks the expected layout in its own way: a bare number instead of an array, an
  // empty array, a string as the id, an int32 where the event code must be a byte, and a third
  // element that is a default NetValue.
  const NetValue bad[] = {NetValue(int32_t{4}), NetValue(NetValue::Array{}),
                          NetValue(NetValue::Array{NetValue("4"), NetValue::Byte(1)}),
                          NetValue(NetValue::Array{NetValue(int32_t{4}), NetValue(int32_t{1})}),
                          NetValue(NetValue::Array{NetValue(int32_t{4}), NetValue::Byte(1), NetValue()})};
  for (const auto& content : bad) {
    // Raised on the realtime client directly, because the service's own SendEvent takes typed
    // arguments and could not be handed these contents.
    ASSERT_TRUE(a->Realtime().RaiseEvent(CoreEngineEvents::SendEvent, content, NetworkReceivers::Others));
  }
  ASSERT_TRUE(Events(*a).SendEvent(4, GameEventCode::Dead));  // a good one after the bad ones
  Pump(1);
  // One entry means that none of the five bad contents reached the listener and that it still
  // works after them.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].eventID, GameEventCode::Dead);
  EXPECT_TRUE(
      log.Contains(engine::log::Level::Warning, "NetworkEventsService: dropped a malformed event 101"));
}

TEST_F(NetworkEventsTest, PlayerInitedReachesTheOthersServerEventsServiceWithTheSender) {
  // The declaration order matters: locals are destroyed in reverse, so the subscriptions go first,
  // then the services they are attached to, and last the list the handlers write to.
  std::vector<std::pair<std::string, int32_t>> inited;
  std::vector<std::shared_ptr<ServerEventsService>> services;
  std::vector<engine::Subscription> subscriptions;
  for (auto* client : {a.get(), b.get(), c.get()}) {
    services.push_back(client->container.Create<ServerEventsService>());
    // All three services are initialized before anything is sent, so no receiver can miss the
    // event.
    services.back()->Initialize();
  }
  subscriptions.push_back(services[1]->OnPlayerInited.Add([&](int32_t s) { inited.emplace_back("b", s); }));
  subscriptions.push_back(services[2]->OnPlayerInited.Add([&](int32_t s) { inited.emplace_back("c", s); }));
  // The sender subscribes as well, so that an event echoed back to it would be recorded as "a" and
  // fail the checks.
  subscriptions.push_back(services[0]->OnPlayerInited.Add([&](int32_t s) { inited.emplace_back("a", s); }));
  ASSERT_TRUE(services[0]->Send(GameEventCode::PlayerInited));
  ASSERT_TRUE(PumpUntil({a.get(), b.get(), c.get()}, [&] { return inited.size() == 2; }));
  // The wait above ends as soon as two entries exist; this extra time lets a third one arrive
  // before the size is checked again.
  PumpFor({a.get(), b.get(), c.get()}, std::chrono::milliseconds(30));
  EXPECT_EQ(inited.size(), 2u);
  for (const auto& [who, sender] : inited) {
    EXPECT_NE(who, "a");
    EXPECT_EQ(sender, 1);
  }
  for (auto& s : services) s->Dispose();
}

// Checks who gets an event for four ways of sending. The handlers sit on the realtime clients
// themselves, below the two services used in the other tests.
TEST_F(NetworkEventsTest, HelperReceiverGroups) {
  std::vector<std::pair<std::string, uint8_t>> got;
  std::vector<engine::Subscription> handlers;
  for (auto [name, client] : {std::pair{"a", a.get()}, std::pair{"b", b.get()}, std::pair{"c", c.get()}}) {
    handlers.push_back(client->Realtime().AddEventHandler(
        [&got, name = std::string(name)](uint8_t code, const NetValue&, int32_t) {
          got.emplace_back(name, code);
        }));
  }
  EventStream stream;
  stream.Write(NetValue::Byte(2));
  // c sends, so "master only" means a, "one actor" names c itself.
  ASSERT_TRUE(ServerEventHelper::SendToMasterEvent(c->Realtime(), 40, stream));
  ASSERT_TRUE(ServerEventHelper::SendEvent(c->Realtime(), 41, stream, 3));
  ASSERT_TRUE(ServerEventHelper::SendToAllEvent(c->Realtime(), 42, stream));
  ASSERT_TRUE(ServerEventHelper::SendEvent(c->Realtime(), 43));
  // Seven is the sum over the four sends: one for the master, one for actor 3, three for all and
  // two for the others.
  ASSERT_TRUE(PumpUntil({a.get(), b.get(), c.get()}, [&] { return got.size() >= 7; }));
  PumpFor({a.get(), b.get(), c.get()}, std::chrono::milliseconds(30));
  // Joins the labels that got a code and sorts them, since the arrival order between clients is
  // open. A double delivery would show as a repeated letter, such as "aab" for code 43.
  auto receivers = [&](uint8_t code) {
    std::string out;
    for (const auto& [who, k] : got) {
      if (k == code) out += who;
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(receivers(40), "a");
  EXPECT_EQ(receivers(41), "c");
  EXPECT_EQ(receivers(42), "abc");
  // With no actor given the event goes to the others, so the sender c is left out, while code 42
  // did include it.
  EXPECT_EQ(receivers(43), "ab");
}

}  // namespace
}  // namespace game::test
