/*
 * Takes the fixture's backend away, or shifts its clock, and checks what the storages report to
 * their callers. One test logs in, fetches a real shop item, stops the service and walks a table
 * of calls, comparing callbacks, signal and log for each. Another fixes the order of error
 * callback and signal. The last two move the service's clock by 25 hours to make a login ticket
 * run out, which has to show in IsConnected.
 */
#include "game/base/CloudSignal.h"
#include "game/cloud/CloudKeys.h"
#include "tests/game/cloud_storage/CloudStorageFixture.h"
#include "tests/game/cloud_storage/Outcome.h"

#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

using engine::log::Level;
using namespace std::chrono_literals;

class FailureTest : public CloudStorageFixture {};

// One row of the table below: a call to make against the stopped service and the reaction expected
// from it. The call receives the test, a fresh Outcome and the shop item fetched earlier.
struct FailureCase {
  const char* name;
  std::function<void(FailureTest&, Outcome&, const ShopItem&)> call;
  bool runsError;      // false: a failure that runs no callback at all
  bool loud;           // CloudCommunicationErrorSignal after the error callback
  const char* logged;  // an error-log fragment, or nullptr for no error log
};

TEST_F(FailureTest, StoppedServiceFailsEachCallAsItsCallersExpect) {
  Login();
  BindShopVersion("1");
  ShopItem item;
  // BuyItem needs an item, so one is read while the service still answers. There is no error
  // callback: a failed read leaves Sku empty and the wait below ends the test at its deadline.
  title->GetShopItems([&](const std::vector<ShopItem>& items) { item = items.at(0); }, nullptr);
  ASSERT_TRUE(RunUntil(world, [&] { return !item.Sku.empty(); }));
  StopServer();

  // The rows differ on purpose. Login, SetNick, BuyItem, the title storage's AddCurrency and
  // GetLeaderboard report to their caller without the signal; GetPlayerProfile and
  // UpdateStatistics have no error callback to run, so their failure stays silent.
  const FailureCase cases[] = {
      {"Login", [](auto& t, auto& o, auto&) { t.user->Login(o.OnSuccess(), o.OnError()); }, true, false,
       "Login error: "},
      {"GetUserInventory",
       [](auto& t, auto& o, auto&) {
         t.user->GetUserInventory([&o](const auto&) { ++o.success; }, o.OnError());
       },
       true, true, "GetUserInventory error: "},
      {"GetUserData",
       [](auto& t, auto& o, auto&) {
         t.user->GetUserData(CloudKeys::BasePlayerGamestate, o.OnText(), o.OnError(), o.OnMissing());
       },
       true, true, "GetUserData error: "},
      {"SetUserData",
       [](auto& t, auto& o, auto&) {
         t.user->SetUserData(CloudKeys::BasePlayerGamestate, "{}", o.OnSuccess(), o.OnError());
       },
       true, true, "SetUserData error: "},
      {"MakePayments",
       [](auto& t, auto& o, auto&) { t.user->MakePayments("C0", 1, o.OnNumber(), o.OnError()); }, true, true,
       "MakePayments error: "},
      {"IUserCloudStorage.AddCurrency",
       [](auto& t, auto& o, auto&) { t.user->AddCurrency("C0", 1, o.OnNumber(), o.OnError()); }, true, true,
       "AddCurrency error: "},
      {"SetNick",
       [](auto& t, auto& o, auto&) { t.user->SetNick("Sharpshooter", o.OnSuccess(), o.OnError()); }, true,
       false, nullptr},
      {"GetPlayerProfile", [](auto& t, auto& o, auto&) { t.user->GetPlayerProfile(o.OnText()); }, false,
       false, nullptr},
      {"GetTitleData",
       [](auto& t, auto& o, auto&) {
         t.title->GetTitleData(
             {CloudKeys::DataholderKey()}, [&o](const auto&) { ++o.success; }, o.OnError());
       },
       true, true, "GetTitleData error: "},
      {"GetShopItems",
       [](auto& t, auto& o, auto&) {
         t.title->GetShopItems([&o](const auto&) { ++o.success; }, o.OnError());
       },
       true, true, "GetShopItems error: "},
      {"BuyItem", [](auto& t, auto& o, auto& i) { t.title->BuyItem(i, o.OnSuccess(), o.OnError()); }, true,
       false, "PurchaseItem error: "},
      {"ITitleCloudStorage.AddCurrency",
       [](auto& t, auto& o, auto&) { t.title->AddCurrency("C0", 1, o.OnSuccess(), o.OnError()); }, true,
       false, nullptr},
      {"UpdateStatistics", [](auto& t, auto&, auto&) { t.statistics->UpdateStatistics("kills", 1); }, false,
       false, nullptr},
      {"GetLeaderboard",
       [](auto& t, auto& o, auto&) {
         t.statistics->GetLeaderboard(
             "kills", [&o](const auto&) { ++o.success; }, o.OnError());
       },
       true, false, nullptr},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::log::LogCapture capture;
    // Reset for each row, because the fixture's counter would otherwise add up over the table.
    // inventorySignals is not reset, so its check at the end of the loop covers all rows so far.
    loudSignals = 0;
    Outcome outcome;
    c.call(*this, outcome, item);
    if (c.runsError) {
      ASSERT_TRUE(RunUntil(world, [&] { return outcome.Runs() > 0; }));
      RunFor(world, 30ms);  // room for a second, wrong callback
      EXPECT_EQ(outcome.error, 1);
    } else {
      // There is no callback to wait for, so the row gets a fixed time in which a wrong callback,
      // signal or log line could turn up.
      RunFor(world, 300ms);
    }
    EXPECT_EQ(outcome.success + outcome.missing, 0);
    if (!c.runsError) {
      EXPECT_EQ(outcome.error, 0);
    }
    EXPECT_EQ(loudSignals, c.loud ? 1 : 0);
    if (c.logged) {
      EXPECT_TRUE(capture.Contains(Level::Error, c.logged));
    } else {
      // Silent rows must not log at error level at all, which is stricter than the absence of one
      // particular message.
      EXPECT_EQ(capture.CountLevel(Level::Error), 0);
    }
    EXPECT_EQ(inventorySignals, 0);
  }
}

TEST_F(FailureTest, TheLoudSignalComesAfterTheCallersErrorCallback) {
  Login();
  StopServer();
  std::vector<std::string> order;
  auto subscription =
      bus->Subscribe<CloudSignal::CloudCommunicationErrorSignal>([&] { order.push_back("signal"); });
  user->GetUserInventory(nullptr, [&] { order.push_back("onError"); });
  // Waiting for two entries, not for the callback alone, gives the later signal time to arrive
  // before the order is compared.
  ASSERT_TRUE(RunUntil(world, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"onError", "signal"}));
}

TEST_F(FailureTest, ATicketThatExpiredAtLoginLeavesTheClientDisconnected) {
  // The shift is -90000 seconds. It works as long as tickets live for less than 25 hours: the
  // expiry the service stamps then lies in the past by the client's clock, and the login itself
  // still succeeds.
  clockShift = -25 * 3600;  // the service issues a ticket that has already run out
  Login();
  EXPECT_FALSE(user->IsConnected());
}

TEST_F(FailureTest, ATicketTheServiceRefusesDisconnectsTheClient) {
  Login();
  ASSERT_TRUE(user->IsConnected());
  // The client's clock does not move, so by its own reckoning the ticket is still good. It learns
  // of the expiry from the refused read, which must both fail loudly and end the connection.
  clockShift = 25 * 3600;  // the ticket expires on the service's side
  Outcome read;
  user->GetUserData(CloudKeys::BasePlayerGamestate, read.OnText(), read.OnError(), read.OnMissing());
  ASSERT_TRUE(RunUntil(world, [&] { return read.Runs() > 0; }));
  EXPECT_EQ(read.error, 1);
  EXPECT_EQ(loudSignals, 1);
  EXPECT_FALSE(user->IsConnected());

  // The service's clock is still ahead, but it issues the new ticket by that same clock and
  // therefore accepts it.
  Login();  // the reconnection's fresh login
  EXPECT_TRUE(user->IsConnected());
}

}  // namespace
}  // namespace game::testing
