/*
 * Checks the leaderboard as the client reads it from the real backend. SetUp fills it with eight
 * other players, each through a client of its own, and then logs in the fixture's player. Board
 * makes one read and waits for the reply, and the main test repeats it until the player's own
 * updates have arrived.
 */
#include "tests/game/cloud_storage/CloudStorageFixture.h"
#include "tests/game/cloud_storage/Outcome.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

class StatisticsStorageTest : public CloudStorageFixture {
 protected:
  // Eight other players with kills 10, 20, ... 80; the even ones named "Player N".
  void SetUp() override {
    CloudStorageFixture::SetUp();
    for (int i = 1; i <= 8; ++i) {
      auto client = HelperClient();
      std::string id;
      Helper([&](auto done, auto fail) {
        // done is captured by copy because the enclosing lambda has returned by the time the reply
        // arrives. id can be captured by reference, since Helper does not return before the call
        // has ended.
        client->LoginCustom(
            "board-player-" + std::to_string(i), true,
            [&, done](const backend::LoginReply& reply) {
              id = reply.player_id;
              done();
            },
            fail);
      });
      others[i] = id;
      if (i % 2 == 0) {
        Helper(
            [&](auto done, auto fail) { client->SetDisplayName("Player " + std::to_string(i), done, fail); });
      }
      Helper([&](auto done, auto fail) { client->UpdateStatistics({{"kills", i * 10}}, done, fail); });
    }
    Login();
  }

  ITitleStatisticsStorage::Leaderboard Board(const std::string& name) {
    Outcome outcome;
    ITitleStatisticsStorage::Leaderboard board;
    statistics->GetLeaderboard(
        name,
        [&](const ITitleStatisticsStorage::Leaderboard& rows) {
          ++outcome.success;
          board = rows;
        },
        outcome.OnError());
    EXPECT_TRUE(RunUntil(world, [&] { return outcome.Runs() > 0; }));
    EXPECT_EQ(outcome.success, 1);
    return board;
  }

  // Player ids by loop index, so others[7] is the nameless player with 70 kills.
  std::map<int, std::string> others;
};

TEST_F(StatisticsStorageTest, LeaderboardListsTheBestSixByNameOrPlayerId) {
  // 75 and then two single kills add up to 77, between 80 and 70.
  statistics->UpdateStatistics("kills", 75);
  statistics->UpdateStatistics("kills", 1);
  statistics->UpdateStatistics("kills", 1);
  ITitleStatisticsStorage::Leaderboard board;
  // UpdateStatistics reports nothing back, so the test reads the board again until the sum 75 + 1
  // + 1 = 77 stands in second place. The size check keeps the index valid on a short board.
  ASSERT_TRUE(RunUntil(world, [&] {
    board = Board("kills");
    return board.size() > 1 && board[1].second == 77;
  })) << "the storage's updates never reached the leaderboard";

  // Nine players have kills, so the cap leaves out those with 30, 20 and 10.
  ASSERT_EQ(board.size(), 6u);
  EXPECT_EQ(board[0], (std::pair<std::string, int>{"Player 8", 80}));
  EXPECT_EQ(board[2], (std::pair<std::string, int>{others[7], 70}));  // no display name: the player id
  EXPECT_EQ(board[3], (std::pair<std::string, int>{"Player 6", 60}));
  EXPECT_EQ(board[4], (std::pair<std::string, int>{others[5], 50}));
  EXPECT_EQ(board[5], (std::pair<std::string, int>{"Player 4", 40}));
  EXPECT_EQ(loudSignals, 0);
}

TEST_F(StatisticsStorageTest, UnknownStatisticGivesAnEmptyBoard) {
  EXPECT_TRUE(Board("never_sent").empty());
}

}  // namespace
}  // namespace game::testing
