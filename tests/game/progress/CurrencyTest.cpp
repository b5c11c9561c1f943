// Currencies: identifiers, loading the balances, adding, and paying with enough or too little money.

#include "tests/game/progress/ProgressFixture.h"

#include "game/base/CloudSignal.h"
#include "game/base/PlayerSignal.h"
#include "game/cloud/CurrencyHelpers.h"
#include "game/cloud/CurrencyModel.h"
#include "game/cloud/ITitleCloudStorage.h"
#include "game/cloud/ShopItem.h"
#include "game/ui/CompositeFormat.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/PopupOnlyTextController.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/ui/Text.h"

#include <memory>

namespace game::testing {
namespace {

// An unknown currency gives the text "null" in both directions, not an empty string. Ids are
// case-sensitive, so "c1" is unknown, and the display name of Gold is "Diamonds".
TEST(CurrencyHelpersTest, IdsAndNames) {
  EXPECT_EQ(CurrencyHelpers::CurrencyToId(CurrencyType::Coins), "C0");
  EXPECT_EQ(CurrencyHelpers::CurrencyToId(CurrencyType::Gold), "C1");
  EXPECT_EQ(CurrencyHelpers::CurrencyToId(static_cast<CurrencyType>(3)), "null");
  EXPECT_EQ(CurrencyHelpers::CurrencyIdToName("C0"), "Coins");
  EXPECT_EQ(CurrencyHelpers::CurrencyIdToName("C1"), "Diamonds");
  EXPECT_EQ(CurrencyHelpers::CurrencyIdToName("c1"), "null");
}

// Drives the currency commands through the signal bus against a real backend and watches the
// balances in CurrencyModel. Helpers that use ASSERT return void, as gtest requires.
class CurrencyTest : public ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    // Subscribed before the first load, so a communication error during that load is counted as
    // well.
    errors = Bus().Subscribe<CloudSignal::CloudCommunicationErrorSignal>([this] { ++errorSignals; });
    // The marker -1 makes the two checks below meaningful: a balance above 0 must have come from
    // the backend.
    Reload(-1);  // a new account starts with the balances the title gives it, as start-up loads them
    ASSERT_GT(Money().Coins.Value(), 0);
    ASSERT_GT(Money().Gold.Value(), 0);
  }
  void TearDown() override {
    // Goes before the base TearDown, which destroys the context and with it the bus this
    // subscription belongs to.
    errors.Reset();
    ProgressFixture::TearDown();
  }

  CurrencyModel& Money() { return Container().Resolve<CurrencyModel>(); }
  NotifiableValue<int>& Balance(CurrencyType type) {
    return type == CurrencyType::Coins ? Money().Coins : Money().Gold;
  }
  // Adds through the command and waits for the backend's balance to arrive in the model.
  void Add(CurrencyType type, int amount) {
    // Computed before the signal is fired. The helper does not write the model, so reaching this
    // value means that the command did.
    int expected = Balance(type).Value() + amount;
    Bus().Fire(PlayerSignal::AddCurrencySignal{.CurrencyType = type, .Amount = amount});
    ASSERT_TRUE(RunUntil([&] { return Balance(type).Value() == expected; }));
  }
  // Each currency has its own payment signal. The completion may be null.
  void Pay(CurrencyType type, int amount, std::function<void()> onComplete) {
    if (type == CurrencyType::Coins) {
      Bus().Fire(CloudSignal::MakeCoinsPaymentsSignal{.Amount = amount, .OnComplete = std::move(onComplete)});
    } else {
      Bus().Fire(CloudSignal::MakeGoldPaymentsSignal{.Amount = amount, .OnComplete = std::move(onComplete)});
    }
  }
  // Pays the whole balance through the command; a balance equal to the amount is enough.
  void Empty(CurrencyType type) {
    int completions = 0;
    // The amount is read from the model at the time of the call, so the payment is exactly the
    // balance and leaves 0.
    Pay(type, Balance(type).Value(), [&] { ++completions; });
    ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
    ASSERT_EQ(Balance(type).Value(), 0);
  }
  // Reloads the balances from the backend into the model, starting from `marker` for both.
  void Reload(int marker) {
    // Overwrites both balances first, so that one still equal to the marker afterwards was not in
    // the backend's reply.
    Money().Coins.SetValue(marker);
    Money().Gold.SetValue(marker);
    int before = log.CountLevel(engine::log::Level::Info);
    Bus().Fire(CloudSignal::GetPlayerInventorySignal{});
    // Loading logs its updates at Info level, so a new Info line shows that the reply has come.
    // The 50 ms after it let the rest of the update finish.
    ASSERT_TRUE(RunUntil([&] { return log.CountLevel(engine::log::Level::Info) > before; }));
    RunFor(std::chrono::milliseconds(50));
  }
  // Returns the text of the single open popup. Other states come back as a text in angle brackets,
  // such as "<2 windows>", so that a failed comparison says what was on screen.
  std::string ShownText() {
    auto& windows = Container().Resolve<WindowManager>();
    if (windows.Count() != 1) return "<" + std::to_string(windows.Count()) + " windows>";
    auto* popup = world->FindObjectOfType<PopupOnlyTextController>();
    return popup && popup->Text ? popup->Text->GetText() : "<no text>";
  }

  int errorSignals = 0;
  engine::Subscription errors;
};

TEST_F(CurrencyTest, AddingSetsTheBalanceTheBackendReturnsAndReloadingRestoresBoth) {
  const int coins = Money().Coins.Value();
  const int gold = Money().Gold.Value();
  Add(CurrencyType::Coins, 150);
  Add(CurrencyType::Gold, 7);
  Add(CurrencyType::Coins, 50);
  // 150 and 50 make 200 on top of the starting coins. The second coin amount is added after the
  // gold one, so a mix-up between the two balances would show.
  EXPECT_EQ(Money().Coins.Value(), coins + 200);
  EXPECT_EQ(Money().Gold.Value(), gold + 7);

  Reload(-1);
  EXPECT_EQ(Money().Coins.Value(), coins + 200);
  EXPECT_EQ(Money().Gold.Value(), gold + 7);
  // Exactly one line with the final balance means that the reload logs it and adding does not.
  EXPECT_EQ(log.Count(engine::log::Level::Info, "Update Coins: " + std::to_string(coins + 200)), 1);
  EXPECT_EQ(log.Count(engine::log::Level::Info, "Update Gold: " + std::to_string(gold + 7)), 1);

  // The recording storage takes C1 out of the reply. Coins are overwritten as usual, while gold
  // keeps the marker -1 and is not set to 0.
  user->hiddenCurrencies = {"C1"};
  Reload(-1);
  EXPECT_EQ(Money().Coins.Value(), coins + 200);
  EXPECT_EQ(Money().Gold.Value(), -1) << "a currency missing from the inventory keeps its balance";
  EXPECT_EQ(errorSignals, 0);
}

TEST_F(CurrencyTest, APaymentTheBalanceCoversGoesToTheBackendAndRunsItsCompletion) {
  struct Case {
    const char* name;
    CurrencyType type;
    int amount;  // -1: the whole balance
  };
  // The order matters: the first case empties the coins, which the second needs in order to pay 0
  // out of 0. Both show that a balance equal to the amount is enough.
  const Case cases[] = {{"the whole balance", CurrencyType::Coins, -1},
                        {"nothing, with nothing left", CurrencyType::Coins, 0},
                        {"part of the gold", CurrencyType::Gold, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int balance = Balance(c.type).Value();
    int amount = c.amount < 0 ? balance : c.amount;
    int sent = user->payments;
    int completions = 0;
    Pay(c.type, amount, [&] { ++completions; });
    ASSERT_TRUE(RunUntil([&] { return completions == 1; }));
    // A payment of 0 is sent to the backend too, so the counter rises by one in all three cases.
    EXPECT_EQ(user->payments, sent + 1);
    EXPECT_EQ(Balance(c.type).Value(), balance - amount);
    // The check above reads the model alone. Reloading from -1 shows that the backend holds the
    // same reduced balance.
    Reload(-1);
    EXPECT_EQ(Balance(c.type).Value(), balance - amount) << "the backend took the amount";
  }
  Pay(CurrencyType::Coins, 0, nullptr);  // no completion given: nothing to run
  RunFor(std::chrono::milliseconds(100));
  EXPECT_EQ(errorSignals, 0);
}

TEST_F(CurrencyTest, AShortfallShowsItsPopupInsteadOfPaying) {
  struct Case {
    CurrencyType type;
    const char* event;
    const char* textId;
  };
  const Case cases[] = {{CurrencyType::Coins, "NeedMoreCoins.Show", "IDS_NEED_MORE_COINS"},
                        {CurrencyType::Gold, "NeedMoregold.Show", "IDS_NEED_MORE_GOLD"}};
  auto& windows = Container().Resolve<WindowManager>();
  auto& factory = Container().Resolve<PopupFactory>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // Emptying and then adding 99 gives a known balance whatever the account started with. Paying
    // 100 is then short by 100 - 99 = 1, the number expected in the popup.
    Empty(c.type);
    Add(c.type, 99);
    // ShownText wants exactly one window, so with this one left open it would return "<2 windows>"
    // and the comparison would fail.
    windows.Show(factory.GetWaiting());  // what a paying screen shows while it waits
    int completions = 0;
    int sent = user->payments;
    Pay(c.type, 100, [&] { ++completions; });
    // A fixed time is used because the test expects something not to happen, so there is no
    // condition to wait for.
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(user->payments, sent) << "nothing is sent that the balance cannot cover";
    EXPECT_EQ(Balance(c.type).Value(), 99);
    std::string expected =
        CompositeFormat(Container().Resolve<Vocabulary>().Get(c.textId), {std::string("1")});
    EXPECT_EQ(ShownText(), expected) << "the waiting popup is gone and the shortfall is 1";
    auto lines = AnalyticsLines();
    ASSERT_FALSE(lines.empty());
    // The event must be in the last line written. The search is case-sensitive, so the names in
    // the table have to match the logged ones letter for letter.
    EXPECT_NE(lines.back().find(c.event), std::string::npos) << lines.back();
    // Clears the shortfall popup so that the next currency starts without windows.
    windows.HideAll();
  }
}

TEST_F(CurrencyTest, ABackendFailureLeavesTheBalanceAndSkipsTheCompletion) {
  Add(CurrencyType::Coins, 40);
  const int coins = Money().Coins.Value();
  const int gold = Money().Gold.Value();
  // Stopped after the coins are added, so the model still covers the payment of 10 and the request
  // goes out instead of ending in the shortfall popup.
  StopServer();
  int completions = 0;
  Pay(CurrencyType::Coins, 10, [&] { ++completions; });
  ASSERT_TRUE(RunUntil([&] { return errorSignals >= 2; })) << "the storage and the command both report it";
  Bus().Fire(PlayerSignal::AddCurrencySignal{.CurrencyType = CurrencyType::Gold, .Amount = 5});
  // The error count is cumulative: 2 from the payment, 1 more from adding makes 3, and 2 more from
  // the inventory request make 5.
  ASSERT_TRUE(RunUntil([&] { return errorSignals >= 3; }));
  EXPECT_TRUE(log.Contains(engine::log::Level::Warning, "the amount is lost"));
  Bus().Fire(CloudSignal::GetPlayerInventorySignal{});
  ASSERT_TRUE(RunUntil([&] { return errorSignals >= 5; }));
  EXPECT_EQ(completions, 0);
  // Neither the failed payment of 10 nor the lost 5 gold may touch the model, so both balances
  // equal those read before the server stopped.
  EXPECT_EQ(Money().Coins.Value(), coins);
  EXPECT_EQ(Money().Gold.Value(), gold);
}

// The shop's buy signal goes through the backend's purchase route: the price is taken, the bundle granted and
// the balances reloaded; a signal without an item or with one the backend refuses runs only its OnError.
TEST_F(CurrencyTest, TheBuySignalPurchasesThroughTheBackendAndReportsRefusals) {
  std::vector<ShopItem> items;
  Container().Resolve<ITitleCloudStorage>().GetShopItems(
      [&](const std::vector<ShopItem>& got) { items = got; }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return !items.empty(); }));
  // Copies the item with this sku out of the catalogue. If it is missing, the failure is recorded
  // without leaving the test, and a default item is returned so that callers never get null.
  auto find = [&](const std::string& sku) {
    for (const ShopItem& i : items) {
      if (i.Sku == sku) return std::make_shared<const ShopItem>(i);
    }
    ADD_FAILURE() << "the shipped catalogue has no " << sku;
    return std::make_shared<const ShopItem>();
  };
  auto coinPack = find("coin_pack_0");  // gold for coins, within a new account's balance
  // The pack must cost C1 and grant C0, otherwise the balance checks below would look at the wrong
  // currencies.
  ASSERT_EQ(coinPack->mainCurrency, "C1");
  ASSERT_EQ(coinPack->addCurrency, "C0");
  ASSERT_GE(Money().Gold.Value(), static_cast<int>(coinPack->mainPrize));

  struct Outcome {
    int success = 0;
    int error = 0;
  };
  // Fires the signal and waits for either callback; false means that neither came in time. The
  // callbacks hold a reference to outcome, so it has to outlive the purchase.
  auto buy = [&](std::shared_ptr<const ShopItem> what, Outcome& outcome) {
    Bus().Fire(PlayerSignal::BuyShopItemSignal{.Item = std::move(what),
                                               .OnSuccess = [&outcome] { ++outcome.success; },
                                               .OnError = [&outcome] { ++outcome.error; }});
    return RunUntil([&] { return outcome.success + outcome.error > 0; });
  };

  const int coins = Money().Coins.Value();
  const int gold = Money().Gold.Value();
  Outcome bought;
  ASSERT_TRUE(buy(coinPack, bought));
  EXPECT_EQ(bought.success, 1);
  EXPECT_EQ(bought.error, 0);
  // The coins are waited for and not read at once, because they come from a reload of the balances
  // and not from the success callback itself.
  ASSERT_TRUE(RunUntil([&] { return Money().Coins.Value() == coins + static_cast<int>(coinPack->valueAdd); }))
      << "the reloaded balances hold the granted coins";
  EXPECT_EQ(Money().Gold.Value(), gold - static_cast<int>(coinPack->mainPrize)) << "and lack the price";

  // A copy that differs in the sku alone, so the price is no reason to refuse it.
  ShopItem unknown = *coinPack;
  unknown.Sku = "no_such_item";
  struct Case {
    const char* name;
    std::shared_ptr<const ShopItem> item;
  };
  // Three different grounds for refusal: no item to send, a sku the backend does not know, and a
  // price above the balance.
  const Case refusals[] = {{"no item", nullptr},
                           {"unknown item", std::make_shared<const ShopItem>(unknown)},
                           {"more than the balance", find("gold_pack_1")}};
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    const int coinsBefore = Money().Coins.Value();
    const int goldBefore = Money().Gold.Value();
    Outcome refused;
    ASSERT_TRUE(buy(c.item, refused));
    EXPECT_EQ(refused.error, 1);
    EXPECT_EQ(refused.success, 0);
    // Gives a wrong balance change time to arrive before the comparison.
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(Money().Coins.Value(), coinsBefore);
    EXPECT_EQ(Money().Gold.Value(), goldBefore);
  }
  // A refusal is an answer from the backend and not a communication error, so it is reported
  // through OnError alone.
  EXPECT_EQ(errorSignals, 0);
}

}  // namespace
}  // namespace game::testing
