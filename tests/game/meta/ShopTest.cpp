// The shop popup against the real backend: the catalogue's views, a purchase the balance covers and one
// the backend refuses, with the balances checked there.

#include "tests/game/meta/MetaFixture.h"

#include "game/cloud/ITitleCloudStorage.h"
#include "game/cloud/PurchaseList.h"
#include "game/menu/CreateShopItems.h"
#include "game/menu/ShopIconItemController.h"
#include "game/menu/ShopItemButtonController.h"
#include "game/menu/ShopItemViewController.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/PopupOnlyTextController.h"
#include "game/ui/Vocabulary.h"

#include "engine/core/World.h"

namespace game::testing {
namespace {

// SetUp loads the catalogue and OpenShop builds the views from it, so a test that wants other
// items must replace them in between.
class ShopTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    if (HasFatalFailure()) return;
    // What start-up does: the backend's catalogue replaces the document's list.
    std::vector<ShopItem> items;
    bool done = false;
    // Both callbacks end the wait, so a failed read does not run into the time limit; it leaves
    // the items empty and is caught by the check after it. The success callback copies the list
    // because it receives only a reference.
    Container().Resolve<ITitleCloudStorage>().GetShopItems(
        [&](const std::vector<ShopItem>& got) {
          items = got;
          done = true;
        },
        [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_FALSE(items.empty());
    catalogue = Title().GetConfig<PurchaseList>();
    ASSERT_NE(catalogue, nullptr);
    catalogue->Items = items;
  }
  CreateShopItems& OpenShop() {
    EXPECT_NE(Open(PopupFactory::kShop), nullptr);
    RunFor(std::chrono::milliseconds(50));  // the views fill themselves before their first frame
    auto* list = world->FindObjectOfType<CreateShopItems>();
    EXPECT_NE(list, nullptr);
    return *list;
  }
  // A recorded failure does not stop the test, so null can come back, and the purchase tests
  // assert on the result before pressing the button.
  ShopItemButtonController* View(CreateShopItems& list, const std::string& sku) {
    for (auto* item : list.Items()) {
      if (item->Item() && item->Item()->Sku == sku) return item;
    }
    ADD_FAILURE() << "no view for " << sku;
    return nullptr;
  }
  static ShopItemViewController& Texts(ShopItemButtonController* view) {
    return *view->GetComponent<ShopItemViewController>();
  }
  // Lines are matched by substring, so the name has to be specific: "ShopButton.On" would count
  // successes and errors together.
  int Events(const std::string& name) {
    auto lines = AnalyticsLines();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; }));
  }

  std::shared_ptr<PurchaseList> catalogue;
};

TEST_F(ShopTest, EachCatalogueItemGetsAViewInOrderWithItsTexts) {
  auto& list = OpenShop();
  ASSERT_EQ(list.Items().size(), catalogue->Items.size());
  for (std::size_t i = 0; i < catalogue->Items.size(); ++i) {
    const ShopItem& item = catalogue->Items[i];
    SCOPED_TRACE(item.Sku);
    auto* view = list.Items()[i];
    EXPECT_EQ(view->Item()->Sku, item.Sku) << "catalogue order";
    // The granted currency decides both the template and the word shown: C0 gives the main
    // template and "Coins", anything else the second one and "Diamonds".
    const bool grantsCoins = item.addCurrency == "C0";
    EXPECT_EQ(view->GetGameObject().Name(), grantsCoins ? "ShopItemMain" : "ShopItemSecond");
    auto& texts = Texts(view);
    EXPECT_EQ(texts.Value->GetText(), ShopItemViewController::Grouped(item.valueAdd));
    EXPECT_EQ(texts.Currency->GetText(), grantsCoins ? "Coins" : "Diamonds");
    EXPECT_EQ(texts.Price->GetText(), std::to_string(item.mainPrize));
    EXPECT_EQ(texts.Bonus->GetText(), std::to_string(item.bonus) + "% bonus");
    auto* icon = view->GetComponent<ShopIconItemController>();
    const std::string sprite = icon->Icon->sprite;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The prefix has ten characters, so gold_pack_0 leaves "0" and expects
    // Sprites/Shop/Gold0.png.
    if (item.Sku.rfind("gold_pack_", 0) == 0) {
      EXPECT_EQ(sprite, "Sprites/Shop/Gold" + item.Sku.substr(10) + ".png");
    } else {
      EXPECT_EQ(sprite, "Sprites/Icons/Coin.png") << "other items keep the template's picture";
    }
  }
  // The loop takes its expected values from Grouped and the catalogue, so these fixed texts check
  // real items independently.
  EXPECT_EQ(Texts(View(list, "coin_pack_2")).Value->GetText(), "6,000");
  EXPECT_EQ(Texts(View(list, "gold_pack_0")).Bonus->GetText(), "0% bonus");

  struct Case {
    std::uint64_t value;
    const char* shown;
  };
  // The values sit around the places where a separator appears: none at 999, the first at 1000,
  // two leading digits at 10000 and two separators above a million.
  const Case grouping[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {10000, "10,000"}, {1234567, "1,234,567"}};
  for (const Case& c : grouping) EXPECT_EQ(ShopItemViewController::Grouped(c.value), c.shown);
}

TEST_F(ShopTest, TheTemplateFollowsTheGrantedCurrencyNotThePosition) {
  // The diamond item comes first on purpose: a template chosen by position would give the first
  // view the main one. The coin item leaves its bonus unset, and the view must show that as 0%.
  ShopItem gold;
  gold.Sku = "x_gold";
  gold.addCurrency = "C1";
  ShopItem coins;
  coins.Sku = "x_coins";
  coins.addCurrency = "C0";
  coins.valueAdd = 10000;
  catalogue->Items = {gold, coins};
  auto& list = OpenShop();
  ASSERT_EQ(list.Items().size(), 2u);
  EXPECT_EQ(list.Items()[0]->GetGameObject().Name(), "ShopItemSecond");
  EXPECT_EQ(list.Items()[1]->GetGameObject().Name(), "ShopItemMain");
  EXPECT_EQ(Texts(list.Items()[1]).Value->GetText(), "10,000");
  EXPECT_EQ(Texts(list.Items()[1]).Bonus->GetText(), "0% bonus");
}

TEST_F(ShopTest, APurchaseTheBalanceCoversChangesTheBackendsBalances) {
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Coins, 1500));
  // The test sets only the coins, so the diamonds are compared with whatever amount was there
  // before.
  const int gold = Money().Gold.Value();
  auto& list = OpenShop();
  auto* pack = View(list, "gold_pack_0");  // 1000 coins for 10 diamonds
  ASSERT_NE(pack, nullptr);
  ASSERT_TRUE(Press(pack->Button.Get()));
  // No frame runs between the click and this check, so the waiting popup has to open within the
  // click itself.
  EXPECT_TRUE(IsShown("Waiting"));
  ASSERT_TRUE(RunUntil([&] { return IsShown("PurchaseSuccess"); }));
  EXPECT_FALSE(IsShown("Waiting"));
  EXPECT_TRUE(IsShown("PopupShop")) << "the shop stays open under the success popup";
  // The success popup alone does not prove that both balances have reached the model, so the test
  // waits for 1500 - 1000 = 500 coins and the ten diamonds together.
  ASSERT_TRUE(RunUntil([&] { return Money().Coins.Value() == 500 && Money().Gold.Value() == gold + 10; }));
  ReloadBalances();
  EXPECT_EQ(Money().Coins.Value(), 500) << "the backend took the price";
  EXPECT_EQ(Money().Gold.Value(), gold + 10) << "and granted the pack";
  EXPECT_TRUE(log.Contains(engine::log::Level::Info, "Virtual buy: gold_pack_0"));
  EXPECT_EQ(Events("ShopButton.Buy"), 1);
  EXPECT_EQ(Events("ShopButton.OnSuccess"), 1);
}

TEST_F(ShopTest, ARefusedPurchaseClosesTheShopAndShowsTheFailure) {
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Coins, 4999));
  const int gold = Money().Gold.Value();
  auto& list = OpenShop();
  auto* pack = View(list, "gold_pack_1");  // 5000 coins: one short
  ASSERT_NE(pack, nullptr);
  ASSERT_TRUE(Press(pack->Button.Get())) << "there is no local check: the backend decides";
  // The failure is awaited first; the shop and the waiting popup must be gone by the time it is
  // seen, leaving a count of one window.
  ASSERT_TRUE(RunUntil([&] { return IsShown("PopupOnlyText"); }));
  EXPECT_FALSE(IsShown("PopupShop"));
  EXPECT_FALSE(IsShown("Waiting"));
  EXPECT_EQ(Windows().Count(), 1);
  auto* failure = world->FindObjectOfType<PopupOnlyTextController>();
  ASSERT_NE(failure, nullptr);
  auto& words = Container().Resolve<Vocabulary>();
  // The expected texts are looked up by key, so rewording the vocabulary does not break the test.
  EXPECT_EQ(failure->Title->GetText(), words.Get("IDS_PURCHASE_FAIL_TITLE"));
  EXPECT_EQ(failure->Text->GetText(), words.Get("IDS_PURCHASE_FAIL_TEXT"));
  ASSERT_TRUE(Press(failure->Ok.Get()));
  // Closing is not expected to finish within the click, so the world runs on before the windows
  // are counted.
  RunFor(std::chrono::milliseconds(600));
  EXPECT_EQ(Windows().Count(), 0) << "its button closes it";
  // Reading the balances again is what shows that the backend itself kept all 4999 coins and the
  // diamonds.
  ReloadBalances();
  EXPECT_EQ(Money().Coins.Value(), 4999) << "nothing moved on the backend";
  EXPECT_EQ(Money().Gold.Value(), gold);
  EXPECT_EQ(Events("ShopButton.OnError"), 1);
}

}  // namespace
}  // namespace game::testing
