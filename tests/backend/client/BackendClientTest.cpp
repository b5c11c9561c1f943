// BackendClient against the real service: each call's reply or error, callbacks only on the draining thread
// and exactly once, timeouts against a silent peer, and safe destruction with requests in flight.

#include "backend/client/BackendClient.h"
#include "tests/backend/support/TestService.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>

namespace backend::test {
namespace {

using namespace std::chrono_literals;

// Stands in for the game's main loop: callbacks are queued from workers and run by Drain on the test thread.
class MainQueue {
 public:
  // The returned function keeps a pointer to this queue, so the queue must outlive every client
  // that was given it.
  BackendClient::Post Poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(_mutex);
      _queue.push_back(std::move(fn));
      _ready.notify_all();
    };
  }
  // Runs queued callbacks until `done` holds or the time is up.
  bool Drain(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    // One deadline covers the whole drain, not each callback.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      std::function<void()> fn;
      {
        std::unique_lock lock(_mutex);
        // The wait gives up only when the time is past and the queue is empty; callbacks already
        // queued are still run after the deadline. The final done() makes the result follow the
        // condition, not the timeout.
        if (!_ready.wait_until(lock, deadline, [&] { return !_queue.empty(); })) return done();
        fn = std::move(_queue.front());
        _queue.pop_front();
      }
      // Run with the mutex released: a callback may make another call whose reply is posted here,
      // and posting takes the same mutex.
      fn();
    }
    return true;
  }

 private:
  std::mutex _mutex;
  std::condition_variable _ready;
  std::deque<std::function<void()>> _queue;
};

// A port that accepts connections (through the kernel backlog) and never answers.
class SilentPort {
 public:
  // The address is zeroed, so the bind asks for port 0 and the kernel picks a free one;
  // getsockname then reads back which. Nothing calls accept, so a client can connect and send but
  // waits for its reply until its read timeout.
  SilentPort() {
    _fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(_fd, 64);
    socklen_t length = sizeof addr;
    getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &length);
    _port = ntohs(addr.sin_port);
  }
  ~SilentPort() { close(_fd); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

 private:
  int _fd;
  uint16_t _port;
};

class BackendClientTest : public ::testing::Test {
 protected:
  // Waits for one call's outcome; fails the test on an unexpected error.
  template <typename Call>
  bool Ok(Call&& call) {
    // Two flags, because an error must end the wait at once yet still return false. With done
    // alone a failure would look like success, and with ok alone it would sit out the full drain
    // timeout.
    bool done = false, ok = false;
    call([&] { done = ok = true; },
         [&](const Error& e) {
           done = true;
           ADD_FAILURE() << e.message;
         });
    EXPECT_TRUE(queue.Drain([&] { return done; }));
    return ok;
  }
  template <typename Call>
  Error Fails(Call&& call) {
    // The mirror of Ok: an unexpected success fails the test and returns a default Error, so the
    // caller's checks on status and code still have something to read.
    bool done = false;
    Error error;
    call(
        [&] {
          done = true;
          ADD_FAILURE() << "expected an error";
        },
        [&](const Error& e) {
          done = true;
          error = e;
        });
    EXPECT_TRUE(queue.Drain([&] { return done; }));
    return error;
  }
  // The inner lambda drops the reply, since Ok wants a callback without arguments. It copies ok
  // because the reply arrives after the enclosing lambda has returned.
  void Login(BackendClient& c) {
    ASSERT_TRUE(Ok([&](auto ok, auto fail) {
      c.LoginCustom(
          "guest-1", true, [ok](const LoginReply&) { ok(); }, fail);
    }));
  }

  // The order of these members matters. The client is built from the three above it and, being
  // last, is destroyed first, while the queue it posts to and the service it calls still exist.
  TestService service;
  MainQueue queue;
  BackendClientOptions options = [] {
    BackendClientOptions o;
    o.adminKey = kAdminKey;
    // Generous, so a loaded test machine does not turn slow replies into errors; the timeout tests set their
    // own.
    o.connectTimeout = 5s;
    o.readTimeout = 5s;
    return o;
  }();
  BackendClient client{service.Url(), queue.Poster(), options};
};

// One long scenario on one player: later steps rely on what earlier ones stored, so a step moved
// or removed changes the numbers expected below it.
TEST_F(BackendClientTest, EveryCallReachesTheServiceAndDecodesItsReply) {
  EXPECT_FALSE(client.IsLoggedIn());
  LoginReply login;
  ASSERT_TRUE(Ok([&](auto ok, auto fail) {
    client.LoginCustom(
        "guest-1", true, [&, ok](const LoginReply& r) { login = r, ok(); }, fail);
  }));
  EXPECT_TRUE(login.newly_created);
  EXPECT_TRUE(client.IsLoggedIn());
  EXPECT_EQ(client.PlayerId(), login.player_id);

  EXPECT_TRUE(Ok([&](auto ok, auto fail) { client.Health(ok, fail); }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) { client.SetDisplayName("Player One", ok, fail); }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.GetProfile(
        [&, ok](const Profile& p) {
          EXPECT_EQ(p.display_name, "Player One");
          ok();
        },
        fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    // The second key holds characters with a meaning in URLs. The read below sends the same key
    // back, so it comes out whole only if it is escaped properly on the way.
    client.SetUserData({{"base_player_gamestate", "{\"Xp\": 3}"}, {"a b&c=%", "x"}}, ok, fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.GetUserData(
        {"base_player_gamestate", "a b&c=%", "absent"},
        [&, ok](const StringMap& m) {
          // The key that was never stored is left out of the reply, not returned as empty text.
          EXPECT_EQ(m, (StringMap{{"base_player_gamestate", "{\"Xp\": 3}"}, {"a b&c=%", "x"}}));
          ok();
        },
        fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.AddCurrency(
        "C1", 10,
        [&, ok](const BalanceReply& b) {
          // The player starts with 5 of C1, so adding 10 gives 15.
          EXPECT_EQ(b.balance, 15);
          ok();
        },
        fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.SubtractCurrency(
        "C0", 40,
        [&, ok](const BalanceReply& b) {
          // C0 starts at 100, and 100 - 40 = 60.
          EXPECT_EQ(b.balance, 60);
          ok();
        },
        fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.GetInventory(
        [&, ok](const BalanceMap& m) {
          EXPECT_EQ(m, (BalanceMap{{"C0", 60}, {"C1", 15}}));
          ok();
        },
        fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.GetTitleData(
        {"motd", "none"},
        [&, ok](const StringMap& m) {
          EXPECT_EQ(m.size(), 1u);
          ok();
        },
        fail);
  }));
  std::vector<CatalogItem> items;
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.GetCatalog(
        "1", [&, ok](const std::vector<CatalogItem>& i) { items = i, ok(); }, fail);
  }));
  ASSERT_EQ(items.size(), 3u);
  // The custom data stays JSON text and is compared character for character. Item 0 has none,
  // which must arrive as an unset optional, not as an empty string.
  EXPECT_EQ(items[1].custom_data, "{\"bonus\": 25}");
  EXPECT_FALSE(items[0].custom_data.has_value());
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.Purchase(
        {"1", "gold_pack_1", "C1", 5},
        [&, ok](const PurchaseReply& r) {
          // C1 had 15; paying 5 leaves 10, and a grant of 30 makes 40. C0 had 60 and gains 10,
          // which makes the two grants counted below.
          EXPECT_EQ(r.balances, (BalanceMap{{"C0", 70}, {"C1", 40}}));
          ASSERT_EQ(r.granted.size(), 2u);
          ok();
        },
        fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    // The same statistic twice in one call: both updates count, so the leaderboard below shows 1 +
    // 2 = 3.
    client.UpdateStatistics({{"kills", 1}, {"kills", 2}}, ok, fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.GetLeaderboard(
        "kills", 0, 6,
        [&, ok](const std::vector<LeaderboardEntry>& e) {
          // ASSERT leaves the lambda when the list has the wrong size, which keeps e[0] below from
          // reading past an empty vector.
          ASSERT_EQ(e.size(), 1u);
          EXPECT_EQ(e[0].value, 3);
          EXPECT_EQ(e[0].display_name, "Player One");
          ok();
        },
        fail);
  }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) { client.AdminPutTitleData({{"motd", "hi"}}, ok, fail); }));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) { client.AdminPutCurrencies({{{"C2", 1}}}, ok, fail); }));
  // Sends an item back as it was decoded from version 1, so the catalogue types are tested in both
  // directions.
  Catalog catalog{"2", {items[0]}};
  EXPECT_TRUE(Ok([&](auto ok, auto fail) { client.AdminPutCatalog(catalog, ok, fail); }));
}

TEST_F(BackendClientTest, RefusalsArriveAsErrorsWithTheServiceReport) {
  Login(client);
  Error funds = Fails([&](auto ok, auto fail) {
    client.SubtractCurrency(
        "C1", 99, [ok](const BalanceReply&) { ok(); }, fail);
  });
  EXPECT_EQ(funds.status, 409);
  EXPECT_EQ(funds.code, "insufficient_funds");
  EXPECT_NE(funds.message.find("balance of C1 is 5"), std::string::npos) << funds.message;
  Error price = Fails([&](auto ok, auto fail) {
    client.Purchase(
        {"1", "gold_pack_0", "C0", 1}, [ok](const PurchaseReply&) { ok(); }, fail);
  });
  EXPECT_EQ(price.code, "price_mismatch");
  // Neither refusal may end the login; compare the 401 in the next test, which does.
  EXPECT_TRUE(client.IsLoggedIn());

  BackendClientOptions noAdmin = options;
  // This client never logs in, so the 403 comes from its admin key and not from a player ticket.
  noAdmin.adminKey = "wrong";
  BackendClient other(service.Url(), queue.Poster(), noAdmin);
  EXPECT_EQ(Fails([&](auto ok, auto fail) { other.AdminPutTitleData({{"k", "v"}}, ok, fail); }).status, 403);
}

TEST_F(BackendClientTest, LoggedInEndsWhenTheServiceRefusesOrTheTicketExpires) {
  Login(client);
  // Only the service's clock moves. The client still believes its ticket is good, so it is the 401
  // that must end the login.
  service.AdvanceClock(25 * 3600);
  Error refused =
      Fails([&](auto ok, auto fail) { client.GetInventory([ok](const BalanceMap&) { ok(); }, fail); });
  EXPECT_EQ(refused.status, 401);
  EXPECT_FALSE(client.IsLoggedIn());
  Login(client);
  EXPECT_TRUE(client.IsLoggedIn());

  // A ticket whose expiry has already passed on the client's clock.
  service.AdvanceClock(-50 * 3600);
  Login(client);
  // The service clock now stands at 25 - 50 = -25 hours. A ticket lasts less than 25 hours, as the
  // refusal above showed, so this one expired before the present by the client's clock although
  // the login itself succeeded.
  EXPECT_FALSE(client.IsLoggedIn());
}

TEST_F(BackendClientTest, ServiceDownOrSilentEndsInOneErrorWithinTheTimeout) {
  Login(client);
  service.Stop();
  Error down = Fails([&](auto ok, auto fail) { client.GetProfile([ok](const Profile&) { ok(); }, fail); });
  // Status 0 stands for no HTTP reply at all; the code tells the caller it was the network.
  EXPECT_EQ(down.status, 0);
  EXPECT_EQ(down.code, "network_error");

  SilentPort silent;
  BackendClientOptions impatient = options;
  impatient.connectTimeout = 500ms;
  impatient.readTimeout = 500ms;
  BackendClient stuck(silent.Url(), queue.Poster(), impatient);
  auto started = std::chrono::steady_clock::now();
  Error slow = Fails([&](auto ok, auto fail) { stuck.Health(ok, fail); });
  EXPECT_EQ(slow.code, "network_error");
  // The bound equals the fixture's own read timeout, so a client that ignored the 500 ms options
  // would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(BackendClientTest, ManyRequestsEachEndInExactlyOneCallbackOnTheDrainingThread) {
  Login(client);
  constexpr int kRequests = 40;
  int callbacks = 0;
  const auto mainThread = std::this_thread::get_id();
  for (int i = 0; i < kRequests; ++i) {
    auto count = [&] {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      ++callbacks;
    };
    // Half succeed, half are refused for funds.
    client.SubtractCurrency(
        "C1", i % 2 ? 1000 : 0, [count](const BalanceReply&) { count(); },
        [count](const Error&) { count(); });
  }
  client.AddCurrency("C0", 1, {}, {});  // empty callbacks are skipped
  EXPECT_TRUE(queue.Drain([&] { return callbacks == kRequests; }));
  // Keeps draining for a while after the last expected callback, so that a request answering twice
  // would be caught.
  EXPECT_FALSE(queue.Drain([&] { return callbacks > kRequests; }, 300ms));
}

// The game sends its whole record each time and expects the last one sent to be the one kept.
TEST_F(BackendClientTest, WritesReachTheServiceInTheOrderTheyWereMade) {
  Login(client);
  constexpr int kWrites = 40;
  // Large and small records alternate, so a later small write would overtake an earlier large one.
  auto record = [](int i) { return std::to_string(i) + std::string(i % 2 ? 300000 : 0, ' '); };
  std::vector<int> acknowledged;
  for (int i = 1; i <= kWrites; ++i) {
    client.SetUserData({{"base_player_gamestate", record(i)}}, [&, i] { acknowledged.push_back(i); }, {});
    client.GetInventory({}, {});  // reads may run alongside
  }
  ASSERT_TRUE(queue.Drain([&] { return acknowledged.size() == kWrites; }));
  // Sorted acknowledgements show the order of the replies; the read that follows shows which
  // record the service kept.
  EXPECT_TRUE(std::is_sorted(acknowledged.begin(), acknowledged.end()));
  EXPECT_TRUE(Ok([&](auto ok, auto fail) {
    client.GetUserData(
        {"base_player_gamestate"},
        [&, ok](const StringMap& m) {
          EXPECT_EQ(m.at("base_player_gamestate"), record(kWrites));
          ok();
        },
        fail);
  }));
}

TEST_F(BackendClientTest, DestroyingWithRequestsInFlightDeliversNothingLater) {
  SilentPort silent;
  BackendClientOptions slow = options;
  // Ten seconds is longer than the limit checked below, so destruction that waited for the reads
  // to time out would fail the test.
  slow.readTimeout = 10s;
  bool called = false;
  auto started = std::chrono::steady_clock::now();
  {
    BackendClient doomed(silent.Url(), queue.Poster(), slow);
    for (int i = 0; i < 10; ++i) doomed.Health([&] { called = true; }, [&](const Error&) { called = true; });
    auto live = std::make_unique<BackendClient>(service.Url(), queue.Poster(), slow);
    live->Health([&] { called = true; }, [&](const Error&) { called = true; });
    std::this_thread::sleep_for(200ms);  // the live reply is now queued but not yet run
    // The reply's callback is already in the queue and outlives its client, so it must notice when
    // run that the client is gone.
    live.reset();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);  // well under the 10 s timeouts
  // The condition never holds, so this runs whatever is still queued and waits out the 300 ms for
  // late arrivals.
  queue.Drain([] { return false; }, 300ms);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace backend::test
