// What the service relies on from any store, run against every store StorageFactories() lists: accounts and
// sessions, unique display names, balances that never leave their range, all-or-nothing purchases, seeds and
// catalogues, ordered leaderboards, and data that survives reopening the store.

#include "backend/storage/ContentSeed.h"
#include "tests/backend/support/StorageFactory.h"
#include "tests/backend/support/TempDir.h"

#include <gtest/gtest.h>

namespace backend::test {
namespace {

// Tickets in these tests are 32 equal characters, and each login takes another letter so that its
// session can be told from the rest.
const std::string kTicket(32, 't');
// The store is handed the time by its caller, so expiry is tested with fixed numbers and no
// waiting.
constexpr int64_t kNow = 1000;

// Runs each test once for every store the factories list, each time in a fresh folder. Tests speak
// only to IStorage, so whatever they expect binds all the stores alike.
class BackendStorageContractTest : public ::testing::TestWithParam<StorageFactory> {
 protected:
  void SetUp() override { ASSERT_TRUE(Reopen()); }

  // The old store is closed before the new one opens, so that the data must come back from the
  // folder and not from a store still running.
  bool Reopen() {
    store.reset();
    std::string error;
    store = GetParam().Open(dir.Path().string(), &error);
    EXPECT_TRUE(store) << error;
    return store != nullptr;
  }

  // Seeds the fixture title and returns a new player.
  std::string SeededPlayer(const std::string& customId = "player") {
    std::string error;
    EXPECT_TRUE(SeedFromContent(*store, std::string(ARENA_BACKEND_FIXTURES) + "/title", "0.1.0", &error))
        << error;
    // The ticket is built from the first letter of the custom id, so players made in one test need
    // ids that start with different letters to have separate sessions.
    auto login = store->LoginCustom(customId, true, std::string(32, customId[0]), kNow, kNow + 100);
    EXPECT_TRUE(login.Ok()) << login.Error().message;
    return login.Ok() ? login.Value().player_id : "";
  }

  // A currency missing from the inventory makes at() throw, which ends the test as a failure
  // instead of passing for a zero balance.
  int64_t Balance(const std::string& player, const std::string& currency) {
    auto inventory = store->GetInventory(player);
    EXPECT_TRUE(inventory.Ok());
    return inventory.Value().at(currency);
  }

  // An unexpected success is reported here and then returned as Failed, so that Error() is not
  // read on a result that holds a value.
  template <typename T>
  static StorageFailure FailureOf(const StorageResult<T>& result) {
    EXPECT_FALSE(result.Ok());
    return result.Ok() ? StorageFailure::Failed : result.Error().failure;
  }

  // Declared before the store so that it is destroyed after it: the store closes its files before
  // the folder is removed.
  TempDir dir;
  std::unique_ptr<IStorage> store;
};

TEST_P(BackendStorageContractTest, AccountsAreMadeOnceAndSessionsExpire) {
  EXPECT_TRUE(store->WasCreated());
  // With creation off, an unknown id is refused and leaves no trace: the next login for the same
  // id still reports a new account.
  EXPECT_EQ(FailureOf(store->LoginCustom("guest", false, kTicket, kNow, kNow + 10)),
            StorageFailure::AccountNotFound);
  auto first = store->LoginCustom("guest", true, kTicket, kNow, kNow + 10);
  ASSERT_TRUE(first.Ok());
  EXPECT_TRUE(first.Value().newly_created);
  auto again = store->LoginCustom("guest", true, std::string(32, 'u'), kNow, kNow + 10);
  ASSERT_TRUE(again.Ok());
  EXPECT_FALSE(again.Value().newly_created);
  EXPECT_EQ(again.Value().player_id, first.Value().player_id);
  auto other = store->LoginCustom("other", true, std::string(32, 'o'), kNow, kNow + 10);
  ASSERT_TRUE(other.Ok());
  EXPECT_NE(other.Value().player_id, first.Value().player_id);

  // A session is good up to but not including its end: it ends at 1010, so 1009 finds it and 1010
  // does not. The first ticket also still works after the second login for the same account.
  auto session = store->GetSession(kTicket, kNow + 9);
  ASSERT_TRUE(session.Ok());
  EXPECT_EQ(session.Value().player_id, first.Value().player_id);
  EXPECT_EQ(session.Value().expires_at, kNow + 10);
  EXPECT_EQ(FailureOf(store->GetSession(kTicket, kNow + 10)), StorageFailure::SessionExpired);
  // A ticket that was never issued is told apart from one that has run out.
  EXPECT_EQ(FailureOf(store->GetSession(std::string(32, 'z'), kNow)), StorageFailure::SessionUnknown);

  // Everything above outlives the store being closed and opened again.
  ASSERT_TRUE(Reopen());
  EXPECT_FALSE(store->WasCreated());
  EXPECT_EQ(store->GetSession(std::string(32, 'u'), kNow).Value().player_id, first.Value().player_id);
  // Creation is off, so this succeeds only if the account itself was kept, not just its sessions.
  auto later = store->LoginCustom("guest", false, std::string(32, 'v'), kNow, kNow + 10);
  ASSERT_TRUE(later.Ok()) << later.Error().message;
  EXPECT_EQ(later.Value().player_id, first.Value().player_id);
}

TEST_P(BackendStorageContractTest, DisplayNamesAreUniqueByKey) {
  std::string a = SeededPlayer("alpha");
  std::string b = SeededPlayer("beta");
  EXPECT_EQ(store->GetProfile(a).Value().display_name, "");
  ASSERT_TRUE(store->SetDisplayName(a, "Ace", "ace").Ok());
  // Uniqueness goes by the third argument, the key, and not by the spelling shown: Ace and ACE
  // share the key ace. The refused player keeps its empty name, as checked below.
  EXPECT_EQ(FailureOf(store->SetDisplayName(b, "ACE", "ace")), StorageFailure::NameTaken);
  ASSERT_TRUE(store->SetDisplayName(a, "ACE", "ace").Ok()) << "a player may change the case of its own name";
  EXPECT_EQ(store->GetProfile(a).Value().display_name, "ACE");
  EXPECT_EQ(store->GetProfile(b).Value().display_name, "");
  EXPECT_EQ(FailureOf(store->GetProfile("NOSUCHID")), StorageFailure::AccountNotFound);
}

TEST_P(BackendStorageContractTest, RecordsAreKeptVerbatimAndMissingKeysAreAbsent) {
  std::string p = SeededPlayer();
  const std::string record = "{\"Xp\": 1, \"Nick\": \"\xc3\xa9\\u0000\"}";
  ASSERT_TRUE(store->SetUserData(p, {{"base_player_gamestate", "old"}}).Ok());
  // The second write replaces the old value of the key instead of failing on it or adding another.
  ASSERT_TRUE(store->SetUserData(p, {{"base_player_gamestate", record}, {"other", ""}}).Ok());
  auto data = store->GetUserData(p, {"base_player_gamestate", "other", "absent"});
  ASSERT_TRUE(data.Ok());
  // A key stored with an empty value is returned, while one never stored is left out, so callers
  // can tell the two apart.
  EXPECT_EQ(data.Value(), (StringMap{{"base_player_gamestate", record}, {"other", ""}}));
  EXPECT_TRUE(store->GetUserData(SeededPlayer("nobody"), {"base_player_gamestate"}).Value().empty());
  // JSON strings may hold NUL characters, in keys as in values.
  const std::string nul("a\0b", 3);
  ASSERT_TRUE(store->SetUserData(p, {{nul, nul}}).Ok());
  // Asking for "a" as well catches a store that cuts keys at the NUL character, since it would
  // then answer under the short key.
  EXPECT_EQ(store->GetUserData(p, {nul, "a"}).Value(), (StringMap{{nul, nul}}));

  auto title = store->GetTitleData({"dataholder0.1.0", "absent"});
  ASSERT_TRUE(title.Ok());
  ASSERT_EQ(title.Value().size(), 1u);
  EXPECT_NE(title.Value()["dataholder0.1.0"].find("ShopVersion"), std::string::npos);
  ASSERT_TRUE(store->PutTitleData({{"motd", "new"}}).Ok());
  EXPECT_EQ(store->GetTitleData({"motd"}).Value().at("motd"), "new");
}

TEST_P(BackendStorageContractTest, BalancesStayWithinRange) {
  std::string p = SeededPlayer();
  EXPECT_EQ(store->GetInventory(p).Value(), (BalanceMap{{"C0", 100}, {"C1", 5}}));
  // The balance goes 100 + 23 = 123, and taking 124 is refused. Adding kMaxAmount - 122 would end
  // one above the limit, while kMaxAmount - 123 lands exactly on it. Both ends of the range, 0 and
  // kMaxAmount, are allowed balances.
  EXPECT_EQ(store->ChangeCurrency(p, "C0", 23, false).Value(), 123);
  EXPECT_EQ(store->ChangeCurrency(p, "C0", 0, true).Value(), 123);
  EXPECT_EQ(FailureOf(store->ChangeCurrency(p, "C0", 124, true)), StorageFailure::InsufficientFunds);
  EXPECT_EQ(FailureOf(store->ChangeCurrency(p, "C0", kMaxAmount - 122, false)), StorageFailure::BalanceLimit);
  EXPECT_EQ(store->ChangeCurrency(p, "C0", kMaxAmount - 123, false).Value(), kMaxAmount);
  EXPECT_EQ(store->ChangeCurrency(p, "C0", kMaxAmount, true).Value(), 0);
  EXPECT_EQ(FailureOf(store->ChangeCurrency(p, "XX", 1, false)), StorageFailure::UnknownCurrency);
  EXPECT_EQ(store->GetInventory(p).Value(), (BalanceMap{{"C0", 0}, {"C1", 5}}));
}

TEST_P(BackendStorageContractTest, GrantsKeepToTheirLimitsPerWindowAndCountRefusals) {
  std::string p = SeededPlayer();
  // The first number limits a single grant and the second the total per currency in one window.
  // Two grants of 50 use up the 100, so even 1 more is refused, while 51 fails on its size alone.
  const GrantRules hour{50, 100, 3600, 3700};
  EXPECT_EQ(store->Grant(p, "C0", 50, hour).Value(), 150);
  EXPECT_EQ(FailureOf(store->Grant(p, "C0", 51, hour)), StorageFailure::GrantTooLarge);
  EXPECT_EQ(store->Grant(p, "C0", 50, hour).Value(), 200);
  EXPECT_EQ(FailureOf(store->Grant(p, "C0", 1, hour)), StorageFailure::GrantLimitReached);
  EXPECT_EQ(store->Grant(p, "C1", 50, hour).Value(), 55) << "each currency has its own total";
  // A grant of zero passes even when the total is used up, because it adds nothing to it.
  EXPECT_EQ(store->Grant(p, "C0", 0, hour).Value(), 200);
  EXPECT_EQ(FailureOf(store->Grant(p, "XX", 1, hour)), StorageFailure::UnknownCurrency);
  EXPECT_EQ(store->GetInventory(p).Value(), (BalanceMap{{"C0", 200}, {"C1", 55}}));
  // Only the grant that was too large and the one past the total count as refusals; the unknown
  // currency does not.
  EXPECT_EQ(store->GrantRefusals(p).Value(), 2);
  EXPECT_EQ(store->GrantRefusals(SeededPlayer("clean")).Value(), 0);

  // A new window starts a new total; a grant past the balance limit is refused without using it up.
  const GrantRules next{kMaxAmount, 100, 7200, 7200};
  EXPECT_EQ(store->Grant(p, "C0", 100, next).Value(), 300);
  // C1 goes from 55 to exactly kMaxAmount, so a grant of 1 no longer fits. Once 100 is taken away,
  // a grant of the full 100 succeeds. Had the refused 1 been charged to the window, the total
  // would be 101 and this grant would fail.
  ASSERT_TRUE(store->ChangeCurrency(p, "C1", kMaxAmount - 55, false).Ok());
  EXPECT_EQ(FailureOf(store->Grant(p, "C1", 1, next)), StorageFailure::BalanceLimit);
  ASSERT_TRUE(store->ChangeCurrency(p, "C1", 100, true).Ok());
  EXPECT_EQ(store->Grant(p, "C1", 100, next).Value(), kMaxAmount);
  // Being refused for a full balance is not counted against the player either.
  EXPECT_EQ(store->GrantRefusals(p).Value(), 2);
}

TEST_P(BackendStorageContractTest, PurchasesTakeThePriceAndGrantTheBundleOrNothing) {
  std::string p = SeededPlayer();
  auto buy = [&](const char* item, const char* currency, int64_t price) {
    return store->Purchase(p, PurchaseRequest{"1", item, currency, price});
  };
  EXPECT_EQ(FailureOf(buy("gold_pack_9", "C0", 100)), StorageFailure::ItemNotFound);
  EXPECT_EQ(FailureOf(store->Purchase(p, PurchaseRequest{"2", "gold_pack_0", "C0", 100})),
            StorageFailure::ItemNotFound);
  // The buyer states the price it expects, and both amount and currency must match one of the
  // item's prices, so nobody pays a price they did not see.
  EXPECT_EQ(FailureOf(buy("gold_pack_0", "C0", 99)), StorageFailure::PriceMismatch);
  EXPECT_EQ(FailureOf(buy("gold_pack_0", "C1", 100)), StorageFailure::PriceMismatch);
  // The price matches here, but 300 is more than the 100 the player has.
  EXPECT_EQ(FailureOf(buy("gold_pack_1", "C0", 300)), StorageFailure::InsufficientFunds);

  auto bought = buy("gold_pack_1", "C1", 5);  // the second price of an item; two currencies granted
  ASSERT_TRUE(bought.Ok()) << bought.Error().message;
  // The price of 5 empties C1 and the bundle then adds 30 to it, while C0 gets 10 on top of its
  // 100. The granted list keeps the bundle's order, C1 before C0.
  EXPECT_EQ(bought.Value().balances, (BalanceMap{{"C0", 110}, {"C1", 30}}));
  ASSERT_EQ(bought.Value().granted.size(), 2u);
  EXPECT_EQ(bought.Value().granted[0].currency, "C1");
  EXPECT_EQ(bought.Value().granted[1].amount, 10);

  // A bundle that would overflow a balance refuses the purchase and keeps the price.
  ASSERT_TRUE(store->ChangeCurrency(p, "C0", kMaxAmount - 110 - 499, false).Ok());
  // C0 stands at kMaxAmount - 499 and the pack grants 500, one too many. The player could afford
  // the price, so C1 still being 30 afterwards shows that the payment was undone too.
  EXPECT_EQ(FailureOf(buy("coins_pack", "C1", 2)), StorageFailure::BalanceLimit);
  EXPECT_EQ(store->GetInventory(p).Value(), (BalanceMap{{"C0", kMaxAmount - 499}, {"C1", 30}}));
}

TEST_P(BackendStorageContractTest, CataloguesKeepTheirOrderAndNeedDefinedCurrencies) {
  SeededPlayer();
  auto items = store->GetCatalog("1");
  ASSERT_TRUE(items.Ok());
  ASSERT_EQ(items.Value().size(), 3u);
  EXPECT_EQ(items.Value()[0].item_id, "gold_pack_0");
  EXPECT_EQ(items.Value()[2].item_id, "coins_pack");
  EXPECT_EQ(items.Value()[1].prices[1].currency, "C0");
  // Custom data has three distinct states that must survive storage: a text kept as written, none
  // at all, and an empty text.
  EXPECT_EQ(items.Value()[1].custom_data, "{\"bonus\": 25}");
  EXPECT_FALSE(items.Value()[0].custom_data.has_value());
  EXPECT_EQ(items.Value()[2].custom_data, "");
  EXPECT_FALSE(items.Value()[1].consumable);
  EXPECT_EQ(FailureOf(store->GetCatalog("2")), StorageFailure::CatalogNotFound);

  CatalogItem item{"z", "Z", {{"C1", 1}}, {{"C0", 2}}, std::nullopt, true};
  CatalogItem stray{"y", "Y", {{"C9", 1}}, {{"C0", 2}}, std::nullopt, true};
  // One item naming an undefined currency refuses the whole catalogue, including the valid item
  // before it, and the three stored items stay.
  EXPECT_EQ(FailureOf(store->PutCatalog(Catalog{"1", {item, stray}})), StorageFailure::UnknownCurrency);
  EXPECT_EQ(store->GetCatalog("1").Value().size(), 3u);
  ASSERT_TRUE(store->PutCatalog(Catalog{"1", {item}}).Ok());
  // Storing a catalogue replaces the one with the same version instead of merging into it, so
  // three items become one.
  ASSERT_EQ(store->GetCatalog("1").Value().size(), 1u);

  // A new currency reaches players who never touched it at its starting balance.
  ASSERT_TRUE(store->PutCurrencies(CurrencyList{{{"C2", 7}}}).Ok());
  // Making this player applies the fixture seed again, so the added currency also has to survive a
  // repeated seeding.
  EXPECT_EQ(Balance(SeededPlayer("late"), "C2"), 7);
}

TEST_P(BackendStorageContractTest, SeedsApplyWholeOrNotAtAll) {
  SeedData seed;
  seed.currencies = CurrencyList{{{"C0", 1}}};
  seed.titleData = {{"motd", "x"}};
  // Only the catalogue is at fault, as C7 is defined nowhere; the currency and the title data
  // beside it are valid and must be dropped with it.
  seed.catalog = Catalog{"9", {CatalogItem{"a", "A", {{"C7", 1}}, {{"C0", 1}}, std::nullopt, true}}};
  EXPECT_EQ(FailureOf(store->ApplySeed(seed)), StorageFailure::UnknownCurrency);
  EXPECT_TRUE(store->GetTitleData({"motd"}).Value().empty());
  EXPECT_EQ(FailureOf(store->GetCatalog("9")), StorageFailure::CatalogNotFound);
  auto login = store->LoginCustom("g", true, kTicket, kNow, kNow + 1);
  ASSERT_TRUE(login.Ok());
  // A player has a balance for each defined currency, so an empty inventory shows that C0 was not
  // kept.
  EXPECT_TRUE(store->GetInventory(login.Value().player_id).Value().empty());
}

TEST_P(BackendStorageContractTest, LeaderboardsRankByValueThenByWhoReachedItFirst) {
  std::string a = SeededPlayer("a"), b = SeededPlayer("b"), c = SeededPlayer("c");
  ASSERT_TRUE(store->SetDisplayName(b, "Bee", "bee").Ok());
  ASSERT_TRUE(store->AddStatistics(b, {{"kills", 5}, {"wins", 1}}).Ok());
  ASSERT_TRUE(store->AddStatistics(a, {{"kills", 3}}).Ok());
  ASSERT_TRUE(store->AddStatistics(c, {{"kills", 5}}).Ok());
  // All three now stand at 5, reached by b first, then c, then a with 3 + 2. That order decides
  // the tie.
  ASSERT_TRUE(store->AddStatistics(a, {{"kills", 2}}).Ok());  // a reaches 5 last
  ASSERT_TRUE(store->AddStatistics(b, {{"kills", 0}}).Ok());  // changes nothing, keeps b's place

  auto board = store->GetLeaderboard("kills", 0, 6);
  ASSERT_TRUE(board.Ok());
  ASSERT_EQ(board.Value().size(), 3u);
  std::vector<std::string> order;
  for (const auto& e : board.Value()) order.push_back(e.player_id);
  EXPECT_EQ(order, (std::vector<std::string>{b, c, a}));
  EXPECT_EQ(board.Value()[0].display_name, "Bee");
  EXPECT_EQ(board.Value()[0].value, 5);
  // Positions count from zero.
  EXPECT_EQ(board.Value()[2].position, 2);

  // A page that starts further down still gives positions on the whole board, not within the page.
  auto page = store->GetLeaderboard("kills", 1, 1);
  ASSERT_TRUE(page.Ok());
  ASSERT_EQ(page.Value().size(), 1u);
  EXPECT_EQ(page.Value()[0].player_id, c);
  EXPECT_EQ(page.Value()[0].position, 1);
  // A statistic nobody has gives an empty board, not an error.
  EXPECT_TRUE(store->GetLeaderboard("deaths", 0, 6).Value().empty());

  // The order of equal values is part of the stored data.
  ASSERT_TRUE(Reopen());
  ASSERT_TRUE(store->AddStatistics(c, {{"kills", 0}}).Ok());
  // The same name may occur twice in one call and both changes apply: 5 + 1 - 1 is 5 again.
  // Neither this nor the zero added to c may alter the order of the tie.
  ASSERT_TRUE(store->AddStatistics(a, {{"kills", 1}, {"kills", -1}}).Ok());
  order.clear();
  auto reopened = store->GetLeaderboard("kills", 0, 6);
  ASSERT_TRUE(reopened.Ok());
  for (const auto& e : reopened.Value()) order.push_back(e.player_id);
  EXPECT_EQ(order, (std::vector<std::string>{b, c, a}));
}

INSTANTIATE_TEST_SUITE_P(Stores, BackendStorageContractTest, ::testing::ValuesIn(StorageFactories()),
                         [](const ::testing::TestParamInfo<StorageFactory>& info) {
                           // GoogleTest puts this into the test's name, so it must be unique among
                           // the stores and hold only letters, digits or underscores.
                           return info.param.name;
                         });

}  // namespace
}  // namespace backend::test
