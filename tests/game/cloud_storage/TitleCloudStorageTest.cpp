/*
 * Checks the shop, the purchases, the currency grants and the title data of the title storage
 * against the real backend. SetUp uploads a catalogue and starting currencies as the
 * administrator, selects that catalogue by its version and logs in. ShopItems and Inventory each
 * make one call and pump until it replies, so the tests read as plain steps. Purchases are judged
 * by the balances the service reports afterwards, and by the fixture's signal counters.
 */
#include "game/cloud/CloudKeys.h"
#include "game/cloud/DataHolder.h"
#include "tests/game/cloud_storage/CloudStorageFixture.h"
#include "tests/game/cloud_storage/Outcome.h"

#include "engine/log/LogCapture.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

using engine::log::Level;

// Fills a catalogue entry in the order of its members. The display name is made first because id
// is moved away in the return statement.
backend::CatalogItem Item(std::string id, std::vector<backend::CurrencyAmount> prices,
                          std::vector<backend::CurrencyAmount> bundle, std::optional<std::string> customData,
                          bool consumable = true) {
  std::string displayName = "Display " + id;
  return {std::move(id),     std::move(displayName), std::move(prices),
          std::move(bundle), std::move(customData),  consumable};
}

class TitleCloudStorageTest : public CloudStorageFixture {
 protected:
  // A catalogue "test" whose bonuses cover every branch of the rule, and a third currency.
  void SetUp() override {
    CloudStorageFixture::SetUp();
    auto admin = HelperClient();
    backend::Catalog catalog;
    catalog.version = "test";
    // The entries differ in their custom data: none, a whole number, text that is not JSON, a
    // number in quotes, an object without a bonus, and a fraction. The first also has two prices
    // and two rewards listed against code order, to show that the list order counts.
    catalog.items = {
        Item("first", {{"C1", 30}, {"C0", 900}}, {{"C0", 5000}, {"C1", 1}}, std::nullopt),
        Item("bonus_given", {{"C0", 10}}, {{"C1", 1}}, R"({"bonus": 25})"),
        Item("not_json", {{"C0", 10}}, {{"C1", 1}}, "bonus 99"),
        Item("bonus_text", {{"C0", 10}}, {{"C1", 1}}, R"({"bonus": "40"})"),
        Item("no_bonus_member", {{"C0", 10}}, {{"C1", 1}}, R"({"other": 1})", false),
        Item("bonus_fraction", {{"C0", 10}}, {{"C1", 1}}, R"({"bonus": 7.9})"),
    };
    Helper([&](auto done, auto fail) { admin->AdminPutCatalog(catalog, done, fail); });
    // Put in place before the login, so the new player starts with 500, 50 and 0.
    backend::CurrencyList currencies{{{"C0", 500}, {"C1", 50}, {"C2", 0}}};
    Helper([&](auto done, auto fail) { admin->AdminPutCurrencies(currencies, done, fail); });
    BindShopVersion("test");
    Login();
  }

  std::vector<ShopItem> ShopItems() {
    Outcome outcome;
    std::vector<ShopItem> items;
    title->GetShopItems(
        [&](const std::vector<ShopItem>& list) {
          ++outcome.success;
          items = list;
        },
        outcome.OnError());
    EXPECT_TRUE(RunUntil(world, [&] { return outcome.Runs() > 0; }));
    EXPECT_EQ(outcome.success, 1);
    return items;
  }

  // Asks the service for the balances and does not read CurrencyModel, so it shows what the
  // account really holds. A failed call returns an empty map.
  std::map<std::string, int> Inventory() {
    Outcome result;
    user->GetUserInventory(
        [&](const IUserCloudStorage::Inventory& balances) {
          ++result.success;
          result.balances = balances;
        },
        result.OnError());
    EXPECT_TRUE(RunUntil(world, [&] { return result.Runs() > 0; }));
    return result.balances;
  }
};

TEST_F(TitleCloudStorageTest, ShopItemsKeepCatalogueOrderWithTheBonusRule) {
  auto items = ShopItems();
  ASSERT_EQ(items.size(), 6u);
  struct Expected {
    const char* sku;
    int32_t bonus;
  };
  // A numeric bonus is used with its fraction cut off, so 7.9 gives 7. Without one the bonus is
  // ten times the index: not_json at 2 gives 20, bonus_text at 3 gives 30 because "40" is a
  // string, and no_bonus_member at 4 gives 40.
  const Expected expected[] = {{"first", 0},       {"bonus_given", 25},     {"not_json", 20},
                               {"bonus_text", 30}, {"no_bonus_member", 40}, {"bonus_fraction", 7}};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Sku, expected[i].sku);
    EXPECT_EQ(items[i].bonus, expected[i].bonus) << expected[i].sku;
  }
  const ShopItem& first = items[0];
  EXPECT_EQ(first.mainCurrency, "C1");  // the first price, not the first in code order
  EXPECT_EQ(first.mainPrize, 30u);
  EXPECT_EQ(first.addCurrency, "C0");
  EXPECT_EQ(first.valueAdd, 5000u);
  // The map sorts by code, so it cannot tell which price came first; mainCurrency and mainPrize
  // keep that.
  EXPECT_EQ(first.Price, (std::map<std::string, uint32_t>{{"C0", 900}, {"C1", 30}}));
  EXPECT_EQ(first.DisplayName, "Display first");
  EXPECT_TRUE(first.Comsumable);
  EXPECT_FALSE(items[4].Comsumable);
}

TEST_F(TitleCloudStorageTest, ShopVersionIsReadFromTheConfigurationOfTheMoment) {
  // Rebinding after the login is enough: the next GetShopItems must use the new version, not the
  // one from SetUp.
  BindShopVersion("1");  // the shipped catalogue
  auto items = ShopItems();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].Sku, "gold_pack_0");
}

TEST_F(TitleCloudStorageTest, ShopWithoutATitleConfigurationFailsLoud) {
  // With no DataHolder bound there is no shop version to ask for. That must still end in the error
  // callback and the signal, not in a call that gets no answer.
  container->Unbind<DataHolder>();
  Outcome outcome;
  title->GetShopItems([&](const std::vector<ShopItem>&) { ++outcome.success; }, outcome.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return outcome.Runs() > 0; }));
  EXPECT_EQ(outcome.error, 1);
  EXPECT_EQ(loudSignals, 1);
}

TEST_F(TitleCloudStorageTest, BuyItemTakesTheMainPriceAndAsksForTheInventory) {
  auto items = ShopItems();
  ASSERT_FALSE(items.empty());
  Outcome buy;
  // items[0] costs 30 C1 as its main price. Its other price, 900 C0, is more than the player has,
  // so success also shows that the main one was charged.
  title->BuyItem(items[0], buy.OnSuccess(), buy.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return buy.Runs() > 0; }));
  EXPECT_EQ(buy.success, 1);
  EXPECT_EQ(inventorySignals, 1);
  EXPECT_EQ(loudSignals, 0);
  // 50 - 30 gold, and the whole bundle granted: 5000 coins and 1 gold.
  EXPECT_EQ(Inventory(), (std::map<std::string, int>{{"C0", 5500}, {"C1", 21}, {"C2", 0}}));
}

TEST_F(TitleCloudStorageTest, RefusedPurchasesLogAndRunOnlyTheErrorCallback) {
  auto items = ShopItems();
  ASSERT_FALSE(items.empty());
  // Each copy spoils one thing: a price of 1 where the catalogue has 30, an unknown Sku, or a
  // correct price that the player cannot pay.
  ShopItem wrongPrice = items[0];
  wrongPrice.mainPrize = 1;
  ShopItem unknown = items[0];
  unknown.Sku = "no_such_item";
  ShopItem tooDear = items[0];
  tooDear.mainCurrency = "C0";
  tooDear.mainPrize = 900;  // the catalogue's C0 price, more than the 500 held
  struct Case {
    const char* name;
    ShopItem item;
  };
  for (const Case& c : {Case{"price mismatch", wrongPrice}, Case{"unknown item", unknown},
                        Case{"insufficient funds", tooDear}}) {
    SCOPED_TRACE(c.name);
    engine::log::LogCapture capture;
    Outcome buy;
    title->BuyItem(c.item, buy.OnSuccess(), buy.OnError());
    ASSERT_TRUE(RunUntil(world, [&] { return buy.Runs() > 0; }));
    EXPECT_EQ(buy.error, 1);
    EXPECT_EQ(buy.success, 0);
    EXPECT_TRUE(capture.Contains(Level::Error, "PurchaseItem error: "));
  }
  // The counters are not reset between the cases, so these two checks cover all three purchases.
  EXPECT_EQ(loudSignals, 0);
  EXPECT_EQ(inventorySignals, 0);
  // The balances are still those the player started with, so no refusal took or granted anything.
  EXPECT_EQ(Inventory(), (std::map<std::string, int>{{"C0", 500}, {"C1", 50}, {"C2", 0}}));
}

TEST_F(TitleCloudStorageTest, AddCurrencyUpdatesOnlyTheMatchingBalance) {
  struct Case {
    const char* code;
    int coins;
    int gold;
  };
  // -1 marks a balance that was not written. The account holds 500 and 50, so adding 10 gives 510
  // coins or 60 gold, and C2, which has no balance in the model, must leave both marks in place.
  for (const Case& c : {Case{"C0", 510, -1}, Case{"C1", -1, 60}, Case{"C2", -1, -1}}) {
    SCOPED_TRACE(c.code);
    // Set again for each case, or the value written by the C0 case would still be there when C1 is
    // checked.
    currency->Coins.SetValue(-1);
    currency->Gold.SetValue(-1);
    Outcome add;
    title->AddCurrency(c.code, 10, add.OnSuccess(), add.OnError());
    ASSERT_TRUE(RunUntil(world, [&] { return add.Runs() > 0; }));
    EXPECT_EQ(add.success, 1);
    EXPECT_EQ(currency->Coins.Value(), c.coins);
    EXPECT_EQ(currency->Gold.Value(), c.gold);
  }
}

TEST_F(TitleCloudStorageTest, RefusedAddCurrencyRunsOnlyTheErrorCallback) {
  // One currency code that does not exist, and one negative amount for a code that does.
  for (auto [code, amount] : {std::pair<const char*, int>{"ZZ", 10}, {"C0", -5}}) {
    SCOPED_TRACE(code);
    Outcome add;
    title->AddCurrency(code, amount, add.OnSuccess(), add.OnError());
    ASSERT_TRUE(RunUntil(world, [&] { return add.Runs() > 0; }));
    EXPECT_EQ(add.error, 1);
  }
  EXPECT_EQ(loudSignals, 0);
  EXPECT_EQ(currency->Coins.Value(), 0);  // untouched
}

TEST_F(TitleCloudStorageTest, TitleDataHoldsOnlyTheKeysTheServiceHas) {
  Outcome outcome;
  ITitleCloudStorage::TitleData data;
  // One key the service has and one it does not. The unknown key must be missing from the map
  // without turning the call into an error.
  title->GetTitleData(
      {CloudKeys::DataholderKey(), "no_such_key"},
      [&](const ITitleCloudStorage::TitleData& map) {
        ++outcome.success;
        data = map;
      },
      outcome.OnError());
  ASSERT_TRUE(RunUntil(world, [&] { return outcome.Runs() > 0; }));
  EXPECT_EQ(outcome.success, 1);
  // The key carries the client's version, so the configuration is looked up separately for each
  // version.
  EXPECT_EQ(CloudKeys::DataholderKey(), std::string("dataholder") + ARENA_VERSION);
  ASSERT_EQ(data.count(CloudKeys::DataholderKey()), 1u);
  // Looks for a member name inside the value, to show that the real configuration text arrived and
  // not just its key.
  EXPECT_NE(data[CloudKeys::DataholderKey()].find("ConnectionConfig"), std::string::npos);
  EXPECT_EQ(data.count("no_such_key"), 0u);
  EXPECT_EQ(loudSignals, 0);
}

}  // namespace
}  // namespace game::testing
