// Player and room properties read with defaults and written, between real clients.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/log/LogCapture.h"
#include "game/net/PlayerCustomPropertiesUtils.h"
#include "game/net/PropertiesNameModel.h"
#include "game/net/RoomCustomPropertiesUtils.h"
#include "realtime/server/RealtimeServer.h"
#include "tests/game/net/NetClient.h"

namespace game::test {
namespace {

using Player = PlayerCustomPropertiesUtils;
using Room = RoomCustomPropertiesUtils;

// Starts a server and two clients but joins no room, because the first test needs to read before
// joining. After JoinSameRoom, a is actor 1 and the master, and b is actor 2.
class PropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<realtime::RealtimeServer>(realtime::RealtimeServerOptions{});
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    a = std::make_unique<NetClient>(NetClientOptions{server->Port(), 0, GameMode::ModeA, "A"});
    b = std::make_unique<NetClient>(NetClientOptions{server->Port(), 0, GameMode::ModeA, "B"});
  }

  engine::log::LogCapture log;
  std::unique_ptr<realtime::RealtimeServer> server;
  std::unique_ptr<NetClient> a, b;
};

TEST_F(PropertiesTest, ReadsOutsideARoomOrOfMissingKeysGiveTheDefault) {
  // This player carries wins = 5 in its own map, yet the read below must give -1: outside a room
  // the passed copy is not used as a source.
  const NetworkPlayer someone{1, "A", false, {{"wins", NetValue(int32_t{5})}}};
  EXPECT_EQ(Player::GetValue<int32_t>(a->Realtime(), &someone, "wins", -1), -1);  // not in a room
  EXPECT_EQ(Room::GetValue<int32_t>(a->Realtime(), PropertiesNameModel::RedKey, -1), -1);

  ASSERT_TRUE(JoinSameRoom(*a, *b));
  const auto local = a->Realtime().LocalPlayer();
  ASSERT_TRUE(local);
  // A null player is allowed and gives the default.
  EXPECT_EQ(Player::GetValue<int32_t>(a->Realtime(), nullptr, "wins", 7), 7);
  EXPECT_EQ(Player::GetValue<std::string>(a->Realtime(), &*local, PropertiesNameModel::Team, ""), "");
  // Actor 9 is not in the room, so the 5 in its own map is ignored and the default 0 comes back.
  const NetworkPlayer departed{9, "Gone", false, {{"wins", NetValue(int32_t{5})}}};
  EXPECT_EQ(Player::GetValue<int32_t>(a->Realtime(), &departed, "wins", 0), 0);
  // The team counters read 0 before the master writes them.
  EXPECT_EQ(Room::GetValue<int32_t>(b->Realtime(), PropertiesNameModel::RedKey, 0), 0);
  EXPECT_EQ(Room::GetValue<int32_t>(b->Realtime(), PropertiesNameModel::BlueKey, 0), 0);
}

TEST_F(PropertiesTest, WritesAreSeenAtOnceByTheWriterAndWithTheirKindsByTheOthers) {
  ASSERT_TRUE(JoinSameRoom(*a, *b));
  // b was the second to join, so it is actor 2. The copy is taken before the writes and used again
  // for the reads after them, which therefore have to find the current values and not those held
  // in the copy.
  const auto playerB = a->Realtime().FindPlayer(2);
  ASSERT_TRUE(playerB);
  ASSERT_TRUE(Player::SetValue(a->Realtime(), *playerB, PropertiesNameModel::Team, "B"));  // the master, on B
  ASSERT_TRUE(Room::SetValue(a->Realtime(), PropertiesNameModel::BlueKey, int32_t{1}));
  const auto self = b->Realtime().LocalPlayer();
  ASSERT_TRUE(Player::SetValue(b->Realtime(), *self, "wins", int32_t{3}));
  ASSERT_TRUE(Player::SetValue(b->Realtime(), *self, "speed", 2.5f));

  // The writer reads its own writes at once.
  EXPECT_EQ(Player::GetValue<std::string>(a->Realtime(), &*playerB, PropertiesNameModel::Team, ""), "B");
  EXPECT_EQ(Room::GetValue<int32_t>(a->Realtime(), PropertiesNameModel::BlueKey, 0), 1);
  EXPECT_EQ(Player::GetValue<int32_t>(b->Realtime(), &*self, "wins", 0), 3);

  // The writes cross in both directions, so both clients are pumped until b has the room value and
  // its team and a has the speed. Comparing floats with == is fine because 2.5 has an exact binary
  // form.
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] {
    return Room::GetValue<int32_t>(b->Realtime(), PropertiesNameModel::BlueKey, 0) == 1 &&
           Player::GetValue<float>(a->Realtime(), &*playerB, "speed", 0) == 2.5f &&
           Player::GetValue<std::string>(b->Realtime(), &*self, PropertiesNameModel::Team, "") == "B";
  }));
  // This needs no wait of its own: b wrote wins before speed, and speed has already arrived.
  EXPECT_EQ(Player::GetValue<int32_t>(a->Realtime(), &*playerB, "wins", 0), 3);
}

TEST_F(PropertiesTest, AValueOfAnotherKindIsAnErrorAndGivesTheDefault) {
  ASSERT_TRUE(JoinSameRoom(*a, *b));
  // The write accepts any kind under a key; the kind is checked on reading. The float 2.0 is not
  // converted to the int32 2, so the read gives -1 and logs an error with the key and both kinds.
  ASSERT_TRUE(Room::SetValue(a->Realtime(), PropertiesNameModel::RedKey, 2.0f));
  EXPECT_EQ(Room::GetValue<int32_t>(a->Realtime(), PropertiesNameModel::RedKey, -1), -1);
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "room property R is a float, not a int32"));
  const auto self = a->Realtime().LocalPlayer();
  // The same rule for a player property, where the error also names the actor. The read gives the
  // default 0.
  ASSERT_TRUE(Player::SetValue(a->Realtime(), *self, "wins", "three"));
  EXPECT_EQ(Player::GetValue<int32_t>(a->Realtime(), &*self, "wins", 0), 0);
  EXPECT_TRUE(log.Contains(engine::log::Level::Error, "property wins of actor 1 is a string, not a int32"));
}

}  // namespace
}  // namespace game::test
