// The global leaderboard popup against the real backend: the rows, the player's own row, the short-lived
// cache and a failed read.

#include "tests/game/meta/MetaFixture.h"

#include "game/cloud/GlobalLeaderboardsService.h"
#include "game/cloud/ITitleStatisticsStorage.h"
#include "game/menu/GlobalLeaderboardController.h"
#include "game/ui/PopupFactory.h"

#include "backend/client/BackendClient.h"
#include "engine/core/World.h"

namespace game::testing {
namespace {

// The client's statistics storage, counting the leaderboard reads that reach it.
class CountingStatistics : public ITitleStatisticsStorage {
 public:
  // Only a reference is kept, so the wrapped storage has to outlive this object.
  explicit CountingStatistics(ITitleStatisticsStorage& real) : _real(real) {}
  void UpdateStatistics(const std::string& name, int value) override { _real.UpdateStatistics(name, value); }
  void GetLeaderboard(const std::string& name, std::function<void(const Leaderboard&)> success,
                      std::function<void()> error) override {
    // Counting comes before the forwarding, so a read that later fails is counted too; the
    // failed-read test expects exactly one.
    ++reads;
    _real.GetLeaderboard(name, std::move(success), std::move(error));
  }
  int reads = 0;

 private:
  ITitleStatisticsStorage& _real;
};

class LeaderboardTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    if (HasFatalFailure()) return;
    // The real storage is fetched before the rebind, because afterwards the container hands out
    // the counter. The swap is done before a board opens, so that its reads pass through the
    // counter.
    real = &Container().Resolve<ITitleStatisticsStorage>();
    counting = std::make_shared<CountingStatistics>(*real);
    Container().Rebind<ITitleStatisticsStorage>(std::static_pointer_cast<ITitleStatisticsStorage>(counting));
    record = &BindRecord(SampleRecord("Player5000", 0));
  }
  // Another player with `kills` on the main statistic, named when `name` is not empty; its backend id.
  std::string OtherPlayer(const std::string& id, const std::string& name, int kills) {
    backend::BackendClient other("http://127.0.0.1:" + std::to_string(port),
                                 [this](std::function<void()> task) { world->Post(std::move(task)); });
    // Three steps make a complete player: login, name and statistic. Without a name the login
    // callback counts the name step itself, so both paths end at 3. The callbacks refer to these
    // locals, which is why the function waits before it returns.
    int steps = 0;
    bool failed = false;
    auto fail = [&](const backend::Error&) { failed = true; };
    other.LoginCustom(
        id, true,
        [&](const backend::LoginReply&) {
          ++steps;
          auto stats = [&] {
            other.UpdateStatistics(
                {{"kills", kills}}, [&] { ++steps; }, fail);
          };
          if (name.empty()) {
            ++steps;
            stats();
          } else {
            // The login callback has returned by the time the name is accepted, so the reply's
            // callback takes its own copy of stats. The references inside that copy lead to locals
            // of the outer function, which is still waiting.
            other.SetDisplayName(
                name,
                [&, stats] {
                  ++steps;
                  stats();
                },
                fail);
          }
        },
        fail);
    EXPECT_TRUE(RunUntil([&] { return steps == 3 || failed; }));
    EXPECT_FALSE(failed);
    return other.PlayerId();
  }
  GlobalLeaderboardController* OpenBoard() {
    Open(PopupFactory::kGlobalLeaderboard);
    return world->FindObjectOfType<GlobalLeaderboardController>();
  }
  // The row objects exist from the start; whether a row holds a player shows only in its content
  // being active.
  static bool Filled(LeaderboardFieldController& row) { return row.Content->ActiveSelf(); }

  ITitleStatisticsStorage* real = nullptr;
  std::shared_ptr<CountingStatistics> counting;
  PlayerGamestate* record = nullptr;
};

TEST_F(LeaderboardTest, RowsFollowTheBackendsOrderAndMarkThePlayer) {
  const std::string unnamed = OtherPlayer("leader-unnamed", "", 9);
  // The player under its backend name, with fewer kills than the unnamed one.
  bool named = false;
  user->SetNick(
      "Player5000", [&] { named = true; }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return named; }));
  real->UpdateStatistics("kills", 4);
  // The statistic update offers no completion callback, so the world runs for a while to let the 4
  // kills reach the backend before the board reads it.
  RunFor(std::chrono::milliseconds(200));

  auto* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->Rows.size(), 6u);
  for (auto& row : board->Rows) EXPECT_FALSE(Filled(*row)) << "empty until the reply";
  ASSERT_TRUE(RunUntil([&] { return Filled(*board->Rows[0]); }));

  auto& first = *board->Rows[0];
  EXPECT_EQ(first.Place->GetText(), "1.");
  EXPECT_EQ(first.Nick->GetText(), unnamed) << "a player without a display name shows its backend id";
  EXPECT_EQ(first.Wins->GetText(), "9");
  EXPECT_FALSE(first.IsYou());
  EXPECT_FALSE(first.You->ActiveSelf());
  auto& second = *board->Rows[1];
  EXPECT_EQ(second.Place->GetText(), "2.");
  EXPECT_EQ(second.Nick->GetText(), "Player5000");
  EXPECT_EQ(second.Wins->GetText(), "4");
  EXPECT_TRUE(second.IsYou());
  EXPECT_TRUE(second.You->ActiveSelf()) << "the player's own row is marked";
  // Only two players have a score here, so rows 3 to 6 have nothing to show even after the reply.
  for (int i = 2; i < 6; ++i) EXPECT_FALSE(Filled(*board->Rows[i])) << "row " << i + 1 << " stays empty";
}

TEST_F(LeaderboardTest, AReadIsReusedForFiveSecondsOfGameClock) {
  OtherPlayer("leader-a", "Alpha", 3);
  auto* board = OpenBoard();
  ASSERT_TRUE(RunUntil([&] { return Filled(*board->Rows[0]); }));
  EXPECT_EQ(counting->reads, 1);
  Windows().HideAll();

  world->Frame(0.1f);
  board = OpenBoard();
  ASSERT_NE(board, nullptr);
  // One frame is enough for a stored result; the unchanged read count below shows that the filled
  // row did not come from a new request.
  world->Frame(0.016f);  // its Start
  EXPECT_TRUE(Filled(*board->Rows[0])) << "the stored result shows at once";
  EXPECT_EQ(counting->reads, 1) << "no second request";
  Windows().HideAll();

  // A newer result is there now, but the cache hides it until five seconds have gone by.
  OtherPlayer("leader-b", "Bravo", 8);
  // The stored result is older than this moment, since the cache counts from the read. The game
  // time spent in between has to fit into the half second that the next loop leaves out, so longer
  // steps added above could let the cache expire too early.
  const double asked = world->GetTime().Now();
  while (world->GetTime().Now() - asked < GlobalLeaderboardsService::kCacheSeconds - 0.5) world->Frame(0.1f);
  board = OpenBoard();
  world->Frame(0.016f);
  EXPECT_EQ(counting->reads, 1);
  EXPECT_EQ(board->Rows[0]->Nick->GetText(), "Alpha");
  Windows().HideAll();

  while (world->GetTime().Now() - asked < GlobalLeaderboardsService::kCacheSeconds + 0.2) world->Frame(0.1f);
  board = OpenBoard();
  // The count rises when the request is sent, before its reply, so the wait also needs the new
  // name. Bravo's 8 kills then push Alpha's 3 to the second row.
  ASSERT_TRUE(RunUntil([&] { return counting->reads == 2 && board->Rows[0]->Nick->GetText() == "Bravo"; }));
  EXPECT_EQ(board->Rows[1]->Nick->GetText(), "Alpha");
}

TEST_F(LeaderboardTest, AFailedReadClosesThePopup) {
  // The server stops only now, after the login in SetUp, so the leaderboard read is what fails.
  StopServer();
  auto* board = OpenBoard();
  ASSERT_NE(board, nullptr);
  // A failing connection can take longer to report than a normal reply, hence the longer limit.
  ASSERT_TRUE(RunUntil([&] { return !IsShown("PopupGlobalLeaderboard"); }, std::chrono::seconds(20)));
  EXPECT_EQ(counting->reads, 1);
}

}  // namespace
}  // namespace game::testing
