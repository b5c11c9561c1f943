// The attributes popup against the real backend: prices and refusals, a purchase raising one level in the
// saved record, and the multipliers the description list shows.

#include "tests/game/meta/MetaFixture.h"

#include "game/cloud/AttributesList.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/menu/AttributeViewController.h"
#include "game/menu/DescriptionAttributeViewController.h"
#include "game/menu/SpawnAttributesList.h"
#include "game/menu/SpawnDescriptionAttributesList.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/PopupOnlyTextController.h"

#include "engine/core/World.h"

namespace game::testing {
namespace {

// Each test chooses the levels and opens the popup through OpenWith. The list, description and
// record pointers are null until then, so Row, Usable and ShowsShortfall may be called only
// afterwards, while Cost needs just the config loaded in SetUp.
class AttributesTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    attributes = Title().GetConfig<AttributesList>();
    ASSERT_NE(attributes, nullptr);
    // The tests index attributes and description rows up to 3 without a range check of their own.
    ASSERT_GE(attributes->Attributes.size(), 4u);
  }
  // Binds a record with these levels and opens the popup on it.
  void OpenWith(std::vector<int> levels) {
    PlayerGamestate record = SampleRecord("Attributes", 0);
    record.AttributesLevel = std::move(levels);
    // The local record hides the field of the same name, hence the this->. The field points to the
    // bound record, the one a purchase raises, since the local one ends with this function.
    this->record = &BindRecord(record);
    ASSERT_NE(Open(PopupFactory::kAttributes), nullptr);
    list = world->FindObjectOfType<SpawnAttributesList>();
    descriptions = world->FindObjectOfType<SpawnDescriptionAttributesList>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(descriptions, nullptr);
    // One row per attribute in both lists lets the tests use a single index for the row, its
    // description and its entry in AttributesLevel.
    ASSERT_EQ(list->Items().size(), attributes->Attributes.size());
    ASSERT_EQ(descriptions->Items().size(), attributes->Attributes.size());
  }
  AttributeViewController& Row(int i) { return *list->Items()[i]; }
  bool Usable(int i) { return Row(i).View->interactable; }
  // The shortfall is read from the price's colour: green below one half counts as the warning, so
  // a white price, with green at 1, does not.
  bool ShowsShortfall(int i) { return Row(i).Cost->color.g < 0.5f; }
  // The entry at a level is the price of leaving it: Cost(1, 0) buys level 1 of attribute 1, and
  // Cost(1, 1) buys level 2. The level must lie below the end of the price list.
  int Cost(int attribute, int level) { return attributes->Attributes[attribute].Cost[level]; }

  std::shared_ptr<AttributesList> attributes;
  PlayerGamestate* record = nullptr;
  SpawnAttributesList* list = nullptr;
  SpawnDescriptionAttributesList* descriptions = nullptr;
};

TEST_F(AttributesTest, RowsShowLevelsPricesAndFollowTheCoinBalance) {
  const int top = attributes->Attributes[0].MaxLevel;
  // The balance sits on the edge for row 1. Row 2 starts at level 1 and asks for Cost(2, 1), so
  // the test relies on the config making that price higher than Cost(1, 0).
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Coins, Cost(1, 0)));
  OpenWith({top, 0, 1, 0});

  EXPECT_EQ(Row(0).NumberOf->GetText(), std::to_string(top));
  EXPECT_FALSE(Usable(0)) << "the top level is not for sale";
  EXPECT_FALSE(Row(0).CostView->ActiveSelf()) << "and shows no price";

  EXPECT_EQ(Row(1).NumberOf->GetText(), "0");
  EXPECT_EQ(Row(1).Cost->GetText(), std::to_string(Cost(1, 0)));
  EXPECT_TRUE(Usable(1)) << "exactly the cost is enough";
  EXPECT_FALSE(ShowsShortfall(1));
  EXPECT_EQ(Row(2).Cost->GetText(), std::to_string(Cost(2, 1)));
  EXPECT_FALSE(Usable(2)) << "the next level of this one costs more than the balance";
  EXPECT_TRUE(ShowsShortfall(2));

  // Any change of either balance re-checks every row against the coins.
  Money().Coins.SetValue(Cost(1, 0) - 1);
  // The model is written directly here, without the backend, and no frame runs before the checks,
  // so the rows have to react while the value is being set.
  EXPECT_FALSE(Usable(1));
  EXPECT_TRUE(ShowsShortfall(1));
  Money().Coins.SetValue(Cost(2, 1));
  EXPECT_TRUE(Usable(1));
  EXPECT_TRUE(Usable(2));
  EXPECT_FALSE(ShowsShortfall(2)) << "the price gets its own colour back";
  Money().Coins.SetValue(0);
  Money().Gold.SetValue(Money().Gold.Value() + 1000);
  EXPECT_FALSE(Usable(1)) << "gold does not pay for attributes";
  EXPECT_FALSE(Usable(0)) << "the top level stays closed whatever the balance";
  EXPECT_FALSE(Row(0).CostView->ActiveSelf());
}

TEST_F(AttributesTest, APurchasePaysTheBackendRaisesOneLevelAndSavesTheRecord) {
  // The sum of the first two prices makes each deduction visible: the first purchase must leave
  // exactly Cost(1, 1), and the second must leave 0.
  const int price = Cost(1, 0) + Cost(1, 1);
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Coins, price));
  OpenWith({0, 0, 0, 0});
  const std::string before = descriptions->Items()[1]->View->GetText();

  ASSERT_TRUE(Press(Row(1).View.Get()));
  EXPECT_TRUE(IsShown("Waiting")) << "the waiting popup covers the purchase";
  // No further wait follows, so the checks below also require the balance, the row and the windows
  // to be up to date once the raised level is seen.
  ASSERT_TRUE(RunUntil([&] { return record->AttributesLevel[1] == 1; }));
  EXPECT_FALSE(IsShown("Waiting"));
  EXPECT_TRUE(IsShown("PopupAttributes"));
  EXPECT_EQ(Money().Coins.Value(), Cost(1, 1));
  EXPECT_EQ(Row(1).NumberOf->GetText(), "1");
  EXPECT_EQ(Row(1).Cost->GetText(), std::to_string(Cost(1, 1)));
  EXPECT_TRUE(Usable(1)) << "the rest pays exactly the next level";
  EXPECT_NE(descriptions->Items()[1]->View->GetText(), before) << "the bonus list follows the purchase";
  EXPECT_EQ(record->AttributesLevel, (std::vector<int>{0, 1, 0, 0})) << "one level, one attribute";

  ASSERT_TRUE(Press(Row(1).View.Get()));
  ASSERT_TRUE(RunUntil([&] { return record->AttributesLevel[1] == 2; }));
  EXPECT_FALSE(Usable(1)) << "nothing left for the third level";
  // The reload overwrites the model before asking again, so the 0 checked next is the backend's
  // answer and not the client's own subtraction.
  ReloadBalances();
  EXPECT_EQ(Money().Coins.Value(), 0) << "the backend took both prices";

  // The saved record is polled because it may not be there yet or may still hold {0, 1, 0, 0} from
  // the first purchase. Comparing the whole list keeps the wait going until the second save has
  // arrived.
  ASSERT_TRUE(RunUntil([&] {
    auto saved = CloudRecord();
    return saved && saved->AttributesLevel == std::vector<int>{0, 2, 0, 0};
  })) << "the backend holds the raised level";
  auto lines = AnalyticsLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Attributes.Buy") != std::string::npos; }),
            2);
}

TEST_F(AttributesTest, TooFewCoinsShowTheShortfallAndRaiseNothing) {
  // The balance is 50 short of the first level's price, and that 50 is the number looked for in
  // the popup's text. The price has to be above 50 for this to be a positive balance.
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Coins, Cost(0, 0) - 50));
  OpenWith({0, 0, 0, 0});
  ASSERT_FALSE(Press(Row(0).View.Get())) << "the row is not usable";
  // The click handler itself, reached even so, goes through the payment's own check.
  Row(0).View->OnClick().Invoke();
  ASSERT_TRUE(RunUntil([&] { return IsShown("NeedMoreCoins"); }));
  // The extra time lets a late window change happen before the checks that something is absent.
  RunFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(IsShown("PopupAttributes")) << "the shortfall popup replaces every window";
  EXPECT_FALSE(IsShown("Waiting"));
  auto* shortfall = world->FindObjectOfType<PopupOnlyTextController>();
  ASSERT_NE(shortfall, nullptr);
  EXPECT_NE(shortfall->Text->GetText().find("50"), std::string::npos) << shortfall->Text->GetText();
  EXPECT_EQ(record->AttributesLevel[0], 0);
  // SetBalance pays the old balance away once, which accounts for the single payment; a second one
  // would mean that the refused click had reached the backend.
  EXPECT_EQ(user->payments, 1) << "only the fixture's own emptying reached the backend";
}

TEST_F(AttributesTest, TheDescriptionListShowsEachLevelsMultiplier) {
  auto config = Container().Resolve<StaticDataHolder>().GetConfig<PlayerConfig>();
  ASSERT_NE(config, nullptr);
  // The four levels all differ, so a line that used another attribute's level would read a
  // different entry of its list.
  OpenWith({3, 1, 0, 5});
  const char* names[] = {"Health", "Defence", "Attack", "Speed"};
  const float expected[] = {config->Health[3], config->Defence[1], config->Attack[0], config->Speed[5]};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(descriptions->Items()[i]->View->GetText(),
              std::string("<b>") + names[i] +
                  "</b>: " + DescriptionAttributeViewController::ShortFloat(expected[i]));
  }
  // The loop builds its expected text with ShortFloat itself, so this fixed text is what would
  // catch a formatting mistake shared by both sides.
  EXPECT_EQ(descriptions->Items()[0]->View->GetText(), "<b>Health</b>: 1.3");

  struct Case {
    std::vector<int> levels;
    int index;
    float value;
  };
  // Missing data is treated in two ways: a record without an entry for the attribute counts as
  // level 0 and gets the first multiplier, while level 99, past the end of the list, gives 0.
  const Case cases[] = {
      {{0, 0, 0, 0}, 0, config->Health[0]},
      {{10, 0, 0, 0}, 0, config->Health[10]},
      {{0, 4, 0, 0}, 1, config->Defence[4]},
      {{0, 0, 7, 0}, 2, config->Attack[7]},
      {{0, 0, 0, 2}, 3, config->Speed[2]},
      {{0, 0, 0, 0, 3}, 4, 0.0f},  // a fifth attribute has no list
      {{0, 0, 0, 99}, 3, 0.0f},
      {{}, 0, config->Health[0]},  // beyond the list; a record without levels
  };
  for (const Case& c : cases) {
    PlayerGamestate levels;
    levels.AttributesLevel = c.levels;
    EXPECT_FLOAT_EQ(SpawnDescriptionAttributesList::Multiplier(*config, levels, c.index), c.value)
        << "attribute " << c.index;
  }
  // Whole numbers lose their decimal point, and 0.96, which a float cannot hold exactly, still has
  // to come out with two digits.
  EXPECT_EQ(DescriptionAttributeViewController::ShortFloat(2.0f), "2");
  EXPECT_EQ(DescriptionAttributeViewController::ShortFloat(0.96f), "0.96");
}

}  // namespace
}  // namespace game::testing
