/*
 * Runs the player's cloud storage calls against a running backend service and checks which
 * callback each one ends in. A test logs in first, then starts a request with an Outcome's
 * callbacks and keeps running frames until one of them has counted a run, because answers arrive
 * later and not inside the call. Building the container again stands for a new run of the game on
 * the same profile. The loudSignals count separates failures raised to the whole game from those
 * left to the caller's error callback.
 */
#include "game/cloud/CloudKeys.h"
#include "tests/game/cloud_storage/CloudStorageFixture.h"
#include "tests/game/cloud_storage/Outcome.h"

#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

using engine::log::Level;

class UserCloudStorageTest : public CloudStorageFixture {};

// Returns the rest of the last Info message that begins with the prefix, or an empty string when
// there is none. Searching with rfind from position 0 matches at the start of the message only.
std::string LoggedInPlayer(const engine::log::LogCapture& capture) {
  const std::string prefix = "BackendUserCloudStorage: logged in as ";
  std::string player;
  for (const auto& entry : capture.Entries()) {
    if (entry.level == Level::Info && entry.message.rfind(prefix, 0) == 0)
      player = entry.message.substr(prefix.size());
  }
  return player;
}

TEST_F(UserCloudStorageTest, LoginCreatesTheAccountAndTheNextRunLogsIntoTheSameOne) {
  engine::log::LogCapture capture;
  EXPECT_FALSE(user->IsConnected());
  Login();
  EXPECT_TRUE(user->IsConnected());
  std::string first = LoggedInPlayer(capture);
  ASSERT_FALSE(first.empty());

  // Without this the first login's message would still be found, and a second login that logged
  // nothing would pass.
  capture.Clear();
  BuildContainer();  // a new run on the same profile
  EXPECT_FALSE(user->IsConnected());
  Login();
  EXPECT_EQ(LoggedInPlayer(capture), first);
}

TEST_F(UserCloudStorageTest, LoginBringsTheDisplayNameIntoCloudNick) {
  Login();
  Outcome nick;
  user->SetNick("Sharpshooter", nick.OnSuccess(), nick.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return nick.Runs() > 0; }));
  EXPECT_EQ(nick.success, 1);

  BuildContainer();
  // A value the service never had, so the wait below can end only once login has overwritten it.
  gamestate->CloudNick = "stale";
  Login();
  ASSERT_TRUE(RunUntil(world, [&] { return gamestate->CloudNick == "Sharpshooter"; }));

  Outcome profile;
  user->GetPlayerProfile(profile.OnText());
  ASSERT_TRUE(RunUntil(world, [&] { return profile.Runs() > 0; }));
  EXPECT_EQ(profile.text, "Sharpshooter");
}

TEST_F(UserCloudStorageTest, NewPlayerHasAnEmptyCloudNick) {
  gamestate->CloudNick = "stale";
  Login();
  ASSERT_TRUE(RunUntil(world, [&] { return gamestate->CloudNick.empty(); }));
}

TEST_F(UserCloudStorageTest, RefusedNickRunsOnlyTheErrorCallback) {
  Login();
  engine::log::LogCapture capture;
  Outcome nick;
  user->SetNick("ab", nick.OnSuccess(), nick.OnError());  // too short for the service
  ASSERT_TRUE(RunUntil(world, [&] { return nick.Runs() > 0; }));
  // Waiting on Runs stops at the first callback; these extra frames give a second, unwanted one
  // time to show up.
  RunFor(world, std::chrono::milliseconds(50));
  EXPECT_EQ(nick.error, 1);
  EXPECT_EQ(nick.success, 0);
  EXPECT_EQ(loudSignals, 0);
  EXPECT_EQ(capture.CountLevel(Level::Error), 0);
}

TEST_F(UserCloudStorageTest, UserDataIsMissingUntilWrittenThenReadBackVerbatim) {
  Login();
  Outcome absent;
  user->GetUserData(CloudKeys::BasePlayerGamestate, absent.OnText(), absent.OnError(), absent.OnMissing());
  ASSERT_TRUE(RunUntil(world, [&] { return absent.Runs() > 0; }));
  EXPECT_EQ(absent.missing, 1);
  EXPECT_EQ(absent.success + absent.error, 0);

  // Non-ASCII letters, a percent sign and escaped quotes, all of which a careless encoding step
  // would change on the way there or back.
  const std::string record = R"({"Nick":{"Value":"Žofie, 100% \"ready\""},"Xp":{"Value":12}})";
  Outcome write;
  user->SetUserData(CloudKeys::BasePlayerGamestate, record, write.OnSuccess(), write.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return write.Runs() > 0; }));
  EXPECT_EQ(write.success, 1);

  Outcome read;
  user->GetUserData(CloudKeys::BasePlayerGamestate, read.OnText(), read.OnError(), read.OnMissing());
  ASSERT_TRUE(RunUntil(world, [&] { return read.Runs() > 0; }));
  EXPECT_EQ(read.success, 1);
  EXPECT_EQ(read.text, record);
  EXPECT_EQ(loudSignals, 0);
}

TEST_F(UserCloudStorageTest, PaymentsAndAddsReturnTheNewBalance) {
  Login();
  // The callbacks hold references to the local result, so the wait has to come before the return.
  // It uses EXPECT because ASSERT cannot be used in a lambda that returns a value.
  auto inventory = [&] {
    Outcome result;
    user->GetUserInventory(
        [&](const IUserCloudStorage::Inventory& balances) {
          ++result.success;
          result.balances = balances;
        },
        result.OnError());
    EXPECT_TRUE(RunUntil(world, [&] { return result.Runs() > 0; }));
    return result.balances;
  };
  // Starting balances of the shipped title content.
  EXPECT_EQ(inventory(), (std::map<std::string, int>{{"C0", 500}, {"C1", 50}}));

  Outcome add;
  // The steps build on each other: 500 + 25 gives 525 here, and 525 - 125 gives 400 below.
  user->AddCurrency("C0", 25, add.OnNumber(), add.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return add.Runs() > 0; }));
  EXPECT_EQ(add.number, 525);

  Outcome pay;
  user->MakePayments("C0", 125, pay.OnNumber(), pay.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return pay.Runs() > 0; }));
  EXPECT_EQ(pay.number, 400);

  Outcome free;
  // Paying zero is accepted and answers with the untouched balance, 50.
  user->MakePayments("C1", 0, free.OnNumber(), free.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return free.Runs() > 0; }));
  EXPECT_EQ(free.number, 50);
  EXPECT_EQ(loudSignals, 0);
}

TEST_F(UserCloudStorageTest, InsufficientFundsFailLoudAndChangeNothing) {
  Login();
  engine::log::LogCapture capture;
  Outcome pay;
  // One more than the starting balance of 50, the smallest payment that must fail.
  user->MakePayments("C1", 51, pay.OnNumber(), pay.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return pay.Runs() > 0; }));
  EXPECT_EQ(pay.error, 1);
  EXPECT_EQ(loudSignals, 1);
  EXPECT_TRUE(capture.Contains(Level::Error, "insufficient_funds"));

  Outcome check;
  // A zero payment serves as a way to read the balance after the refusal.
  user->MakePayments("C1", 0, check.OnNumber(), check.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return check.Runs() > 0; }));
  EXPECT_EQ(check.number, 50);
}

}  // namespace
}  // namespace game::testing
