// Networked objects against a real server: view ids, ownership, destroy, state relay, departed owners, late
// joiners.

#include <gtest/gtest.h>

#include <set>

#include "tests/realtime/client/RecordingClient.h"
#include "tests/realtime/client/ServerFixture.h"

namespace realtime::test {
namespace {

// Puts three connected clients in one room before each test. Client a creates the room, so it is
// the master while it stays; b and c join after it.
class NetworkObjectTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    std::vector<RecordingClient*> in;
    for (RecordingClient* r : {&a, &b, &c}) {
      // The client is added to the list further down, so size() + 1 gives player1, player2 and
      // player3.
      ASSERT_TRUE(ConnectToMaster(*r, port, "player" + std::to_string(in.size() + 1)));
      // Only the first pass finds the list empty and creates the room; the later passes need that
      // room to exist for their random join.
      ASSERT_TRUE(in.empty() ? CreateMatchRoom(*r, 0, 0, 8) : JoinMatchRoom(*r, 0, 0, 8));
      in.push_back(r);
      // Waiting after each join means that every player list is complete when a test starts. On
      // the first pass a only has to see itself.
      ASSERT_TRUE(WaitUntilAllSeeEachOther(in));
    }
    // The actor numbers are read once all three are in the room.
    actorA = a.client.LocalActor();
    actorB = b.client.LocalActor();
    actorC = c.client.LocalActor();
  }
  RecordingClient a, b, c;
  int32_t actorA = 0, actorB = 0, actorC = 0;
};

TEST_F(NetworkObjectTest, InstantiateGivesAnIdAtOnceAndOthersSeeCreatorAndOwner) {
  // The id is returned by the call itself, before anything is dispatched, so a can use the object
  // at once.
  const int32_t view = a.client.Instantiate("Avatars/Player1", {1, 2, 3}, {0, 0, 0, 1}, Value(int32_t{7}));
  ASSERT_NE(view, 0);
  EXPECT_TRUE(a.client.IsMine(view));
  ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return b.client.FindView(view) != nullptr; }));
  // All reads through this pointer come before the next dispatch, since a dispatched destroy can
  // take a view away.
  const ViewInfo* seen = b.client.FindView(view);
  EXPECT_EQ(seen->templateName, "Avatars/Player1");
  EXPECT_EQ(seen->position, (Vector3{1, 2, 3}));
  EXPECT_EQ(seen->data, Value(int32_t{7}));
  EXPECT_EQ(seen->creator, actorA);
  EXPECT_EQ(seen->owner, actorA);
  EXPECT_FALSE(b.client.IsMine(view));
  EXPECT_FALSE(b.client.IsControlledHere(view));
  EXPECT_FALSE(a.Has("Instantiated")) << "the creator is not told about its own object";
}

TEST_F(NetworkObjectTest, ViewIdsAreUniqueNonZeroAndKeepComingPastOneBlock) {
  std::set<int32_t> ids;
  int made = 0;
  // Together a and b make twice this number, so at least one of them makes kViewIdBlockSize + 100
  // or more and has to go past a single block.
  const int wanted = kViewIdBlockSize + 100;
  ASSERT_TRUE(PumpUntil(
      {&a, &b, &c},
      [&] {
        // The condition itself does the creating: each pass asks both clients for one object, and
        // the dispatch between passes lets new blocks come in.
        for (RecordingClient* r : {&a, &b}) {
          // Until the next block arrives Instantiate answers 0; the loop then pumps and tries again.
          int32_t id = r->client.Instantiate("Bullet", {}, {});
          if (id == 0) continue;
          // Both clients insert into the same set, so an id given to both is caught as well as one
          // repeated by a single client.
          EXPECT_TRUE(ids.insert(id).second) << "view id " << id << " issued twice";
          ++made;
        }
        return made >= 2 * wanted;
      },
      std::chrono::milliseconds(10000)));
  EXPECT_FALSE(ids.count(0));
  // The last pass can go one past the target, so c's views are compared with the ids really
  // issued. Client c creates nothing, so every view it holds was relayed to it.
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return c.client.Views().size() == ids.size(); }));
}

TEST_F(NetworkObjectTest, TransferReachesEveryoneAndOnlyTheControllerMayTransferOrDestroy) {
  const int32_t view = a.client.Instantiate("Bot", {}, {});
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return b.client.FindView(view) && c.client.FindView(view); }));
  // Client b sees the object but does not control it, so both calls are refused with false.
  EXPECT_FALSE(b.client.TransferOwnership(view, actorB));
  EXPECT_FALSE(b.client.Destroy(view));

  ASSERT_TRUE(a.client.TransferOwnership(view, actorB));
  EXPECT_EQ(a.client.FindView(view)->owner, actorB) << "applied at the call";
  // The text follows the recorder's order: view, new owner, previous owner.
  const std::string notice = "OwnershipTransferred " + std::to_string(view) + " " + std::to_string(actorB) +
                             " " + std::to_string(actorA);
  // The former owner gets the notice as well, although its own copy already changed at the call.
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return a.Has(notice) && b.Has(notice) && c.Has(notice); }));
  EXPECT_TRUE(b.client.IsMine(view));
  // A transfer changes the owner and leaves the creator as it was.
  EXPECT_EQ(c.client.FindView(view)->creator, actorA);
  EXPECT_FALSE(a.client.Destroy(view));

  ASSERT_TRUE(b.client.Destroy(view));
  EXPECT_EQ(b.client.FindView(view), nullptr);
  // Client b is left out of the condition because its view was already gone when Destroy returned.
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return a.Has("Destroyed") && c.Has("Destroyed"); }));
  EXPECT_EQ(a.client.FindView(view), nullptr);
  EXPECT_FALSE(b.client.Destroy(view)) << "a second destroy has nothing to destroy";
}

TEST_F(NetworkObjectTest, StateGoesFromTheControllerToTheOthers) {
  const int32_t view = a.client.Instantiate("Avatars/Player0", {}, {});
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return b.client.FindView(view) && c.client.FindView(view); }));
  EXPECT_FALSE(b.client.SendState(view, Value(int32_t{1}))) << "not the controller";
  // The array mixes several kinds of value, so the comparison below checks that each one arrives
  // unchanged.
  const Value pass(Value::Array{Vector3{1, 0, 2}, Rotation{}, false, true, int32_t{10000}, int32_t{10000}});
  ASSERT_TRUE(a.client.SendState(view, pass));
  // The state channel is unreliable; on loopback it arrives, and a resend covers a rare loss.
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] {
    // Each pass sends again until both receivers have a state. Repeats do no harm, as every send
    // carries the same value and only the first record is compared.
    if (b.states.empty() || c.states.empty()) a.client.SendState(view, pass);
    return !b.states.empty() && !c.states.empty();
  }));
  EXPECT_EQ(b.states[0].state, pass);
  EXPECT_EQ(b.states[0].sender, actorA);
  EXPECT_TRUE(a.states.empty());
}

TEST_F(NetworkObjectTest, DepartedOwnersObjectsStayAndLateJoinerGetsThemWithLastState) {
  const int32_t bot = b.client.Instantiate("Bots/Bot0", {5, 0, 5}, {0, 1, 0, 0});
  const int32_t bullet = b.client.Instantiate("Bullet", {}, {});
  const Value state(Value::Array{int32_t{4200}, Value::Byte(3)});
  // A state recorded by a shows that the server has relayed one, so it had b's state before b
  // leaves.
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] {
    b.client.SendState(bot, state);
    return a.client.FindView(bullet) && c.client.FindView(bullet) && !a.states.empty();
  }));
  // The bullet is destroyed while b still controls it, which leaves the bot as the only object
  // without its owner present.
  ASSERT_TRUE(b.client.Destroy(bullet));
  b.client.Disconnect();
  ASSERT_TRUE(PumpUntil({&a, &b, &c}, [&] { return a.Has("PlayerLeft") && c.Has("PlayerLeft"); }));

  // The view keeps naming the departed owner; the master controls it now, the others do not.
  ASSERT_NE(a.client.FindView(bot), nullptr);
  EXPECT_EQ(a.client.FindView(bot)->owner, actorB);
  EXPECT_TRUE(a.client.IsControlledHere(bot));
  EXPECT_FALSE(c.client.IsControlledHere(bot));
  EXPECT_FALSE(c.client.Destroy(bot));

  RecordingClient late;
  late.afterCallback = [&](const std::string& entry) {
    if (entry == "JoinedRoom") {
      // The snapshot follows the join reply; a pause here must hold all of it.
      late.client.SetQueueRunning(false);
    }
  };
  ASSERT_TRUE(ConnectToMaster(late, port, "late"));
  ASSERT_TRUE(late.client.JoinRandomRoom({{"l", 0}, {"m", 0}}, 8));
  ASSERT_TRUE(PumpUntil({&late}, [&] { return late.Has("JoinedRoom"); }));
  // Dispatching for 50 ms more gives the snapshot time to arrive while the queue is stopped.
  PumpFor({&late}, std::chrono::milliseconds(50));
  EXPECT_TRUE(late.instantiated.empty()) << "paused";
  late.client.SetQueueRunning(true);
  ASSERT_TRUE(PumpUntil({&late}, [&] { return !late.states.empty(); }));
  ASSERT_EQ(late.instantiated.size(), 1u) << "the destroyed bullet is not sent";
  EXPECT_EQ(late.instantiated[0].viewId, bot);
  EXPECT_EQ(late.instantiated[0].owner, actorB);
  EXPECT_EQ(late.instantiated[0].creator, actorB);
  EXPECT_EQ(late.instantiated[0].rotation, (Rotation{0, 1, 0, 0}));
  EXPECT_EQ(late.states[0].viewId, bot);
  EXPECT_EQ(late.states[0].state, state);
  EXPECT_EQ(late.states[0].sender, 0) << "the server's copy";
  // The view still names b as its owner, yet the newcomer's player list does not contain b. An
  // owner number therefore need not lead to a player.
  EXPECT_EQ(late.client.FindPlayer(actorB), nullptr);

  // The master re-homes the orphan; everyone, the newcomer included, learns of it.
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.client.FindPlayer(late.client.LocalActor()) != nullptr; }));
  ASSERT_TRUE(a.client.TransferOwnership(bot, late.client.LocalActor()));
  ASSERT_TRUE(PumpUntil({&a, &late}, [&] { return late.Has("OwnershipTransferred"); }));
  EXPECT_TRUE(late.client.IsMine(bot));
}

}  // namespace
}  // namespace realtime::test
