// The skin chooser against the real backend (browsing, wearing, buying with gold), the skin multipliers,
// the mode B lock and the start-pack chooser.

#include "tests/game/meta/MetaFixture.h"

#include "game/cloud/GameModeConfig.h"
#include "game/cloud/GamePackModel.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/LocalGameConfig.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/SkinModel.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/menu/BlockModeBController.h"
#include "game/menu/BlockSkinButtonController.h"
#include "game/menu/ChooseSkinController.h"
#include "game/menu/GamePackController.h"
#include "game/menu/PopupGamePackController.h"
#include "game/menu/SkinStarController.h"
#include "game/menu/TurningView.h"
#include "game/ui/PopupFactory.h"

#include "engine/core/World.h"

namespace game::testing {
namespace {

// Plays the menu screens as a player would and compares three places: the widgets on show, the
// record bound in the client and, where a save matters, the copy read back from the backend.
// OpenChooser binds a new record, opens the popup and runs the frame that draws it, so balances
// and tuning have to be set before it is called. The tuning objects are shared pointers: a test
// that changes one in place changes what the game code reads. The later tests skip the chooser and
// open their own popup or ask SkinModel directly.
class SkinsTest : public MetaFixture {
 protected:
  void SetUp() override {
    MetaFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    config = Container().Resolve<StaticDataHolder>().GetConfig<PlayerConfig>();
    ASSERT_NE(config, nullptr);
    // The tests index skins 1 and 2 directly, so at least three must exist.
    ASSERT_GE(config->Skins.size(), 3u);
    // Locks are derived from prices, so skin 0 has to be free to start worn and skin 1 priced to
    // start locked.
    ASSERT_EQ(config->Skins[0].Price, 0);
    ASSERT_GT(config->Skins[1].Price, 0);
  }
  // A record wearing skin 0 with every priced skin locked; the chooser open on it.
  ChooseSkinController& OpenChooser() {
    // Returns with `record` pointing at the bound record, not at the local copy, so a test can
    // change it while the popup is open.
    PlayerGamestate fresh = SampleRecord("Skins", 0);
    fresh.Skin.SetValue(0);
    fresh.SkinBlock.clear();
    // SkinBlock runs parallel to config->Skins and true means locked: prices 0, 50, 80 would give
    // false, true, true.
    for (const auto& skin : config->Skins) fresh.SkinBlock.push_back(skin.Price > 0);
    record = &BindRecord(fresh);
    EXPECT_NE(Open("Popups/PopupSkins"), nullptr);
    world->Frame(0.016f);  // Start: the skin on show is drawn
    auto* chooser = world->FindObjectOfType<ChooseSkinController>();
    EXPECT_NE(chooser, nullptr);
    return *chooser;
  }
  bool BuyShown(ChooseSkinController& chooser) { return chooser.BuyButton->GetGameObject().ActiveSelf(); }
  engine::Button* BuyButton(ChooseSkinController& chooser) {
    return chooser.BuyButton->GetComponent<engine::Button>();
  }

  std::shared_ptr<PlayerConfig> config;
  PlayerGamestate* record = nullptr;
};

TEST_F(SkinsTest, BrowsingWrapsAndWearsOnlyUnlockedSkins) {
  auto& chooser = OpenChooser();
  // The wrap is checked against the list's own length, so adding skins to the content does not
  // break the test.
  const int last = static_cast<int>(config->Skins.size()) - 1;
  EXPECT_EQ(chooser.Actual, 0);
  EXPECT_EQ(chooser.Title->GetText(), config->Skins[0].Title);
  EXPECT_FALSE(BuyShown(chooser));
  EXPECT_EQ(chooser.Line0->GetText(), config->StartDescription0);
  EXPECT_EQ(chooser.Description->GetText().find("<br>"), std::string::npos) << "breaks become line feeds";
  auto* turning = chooser.Picture->GetComponent<TurningView>();
  ASSERT_NE(turning, nullptr);
  // The angle can only grow while frames run, so some time has to pass before it is read.
  RunFor(std::chrono::milliseconds(100));
  EXPECT_GT(turning->Angle(), 0.0f) << "the skin on show turns";

  ASSERT_TRUE(Press(chooser.Left.Get()));
  EXPECT_EQ(chooser.Actual, last) << "left of the first is the last";
  EXPECT_TRUE(BuyShown(chooser));
  EXPECT_EQ(chooser.BuyButton->Cost->GetText(), std::to_string(config->Skins[last].Price));
  EXPECT_EQ(record->Skin.Value(), 0) << "a locked skin on show is not worn";
  ASSERT_TRUE(Press(chooser.Right.Get()));
  EXPECT_EQ(chooser.Actual, 0) << "right of the last is the first";
  ASSERT_TRUE(Press(chooser.Right.Get()));
  EXPECT_EQ(chooser.Actual, 1);
  EXPECT_EQ(record->Skin.Value(), 0);

  // Unlocked in the record: stopping on it wears it and saves.
  record->SkinBlock[2] = false;
  // The chooser stands on skin 1, so one step right lands on skin 2. Its flag was cleared after
  // the popup opened, which shows that the lock is read from the bound record at each step.
  ASSERT_TRUE(Press(chooser.Right.Get()));
  EXPECT_EQ(record->Skin.Value(), 2);
  EXPECT_FALSE(BuyShown(chooser));
  // The save arrives some time after the press, so the stored record is polled; it may be empty at
  // first, hence the test of `saved` before its use.
  ASSERT_TRUE(RunUntil([&] {
    auto saved = CloudRecord();
    return saved && saved->Skin.Value() == 2;
  }));
}

TEST_F(SkinsTest, BuyingWithExactlyThePriceUnlocksWearsAndSavesAtOnce) {
  const int price = config->Skins[1].Price;
  // The balance equals the price, the smallest one that must succeed. The wrapper ends this test
  // if an assertion fails inside the helper, which would otherwise just return.
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Gold, price));
  auto& chooser = OpenChooser();
  ASSERT_TRUE(Press(chooser.Right.Get()));
  ASSERT_TRUE(BuyShown(chooser));
  // Counted before the press, so that browsing to the skin cannot pass for the save made by the
  // purchase.
  const std::size_t uploads = user->uploads.size();
  ASSERT_TRUE(Press(BuyButton(chooser)));
  EXPECT_TRUE(IsShown("Waiting"));
  // The payment is answered in a later frame. The cleared lock flag marks its end, and the checks
  // that follow run with no further wait, so a save put off until later would not be counted.
  ASSERT_TRUE(RunUntil([&] { return !record->SkinBlock[1]; }));
  EXPECT_EQ(record->Skin.Value(), 1) << "the bought skin, still on show, is worn";
  EXPECT_FALSE(BuyShown(chooser));
  EXPECT_FALSE(IsShown("Waiting"));
  EXPECT_GT(user->uploads.size(), uploads) << "the save is forced, not delayed";
  // The balances are fetched again before the check, so the zero is not just the client's own
  // subtraction.
  ReloadBalances();
  EXPECT_EQ(Money().Gold.Value(), 0) << "the backend took the price";

  // The skin cannot be bought twice, even by the buy button's own handler.
  const int payments = user->payments;
  BlockSkinButtonController& buy = *chooser.BuyButton;
  // The button is hidden by now and cannot be pressed, so its handler is called directly. The 200
  // ms that follow give a wrong second payment time to show up in the count.
  buy.Buy();
  RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(user->payments, payments);
  EXPECT_FALSE(IsShown("Waiting"));
  ASSERT_TRUE(RunUntil([&] {
    auto saved = CloudRecord();
    return saved && !saved->SkinBlock[1] && saved->Skin.Value() == 1;
  })) << "the backend's record has it unlocked and worn";
}

TEST_F(SkinsTest, TooLittleGoldShowsTheShortfallAndUnlocksNothing) {
  const int price = config->Skins[1].Price;
  // One below the price is the largest balance that must be refused.
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Gold, price - 1));
  auto& chooser = OpenChooser();
  ASSERT_TRUE(Press(chooser.Right.Get()));
  ASSERT_TRUE(Press(BuyButton(chooser)));
  ASSERT_TRUE(RunUntil([&] { return IsShown("NeedMoreGold"); }));
  EXPECT_TRUE(record->SkinBlock[1]);
  EXPECT_EQ(record->Skin.Value(), 0);
}

TEST_F(SkinsTest, StarsLightAsManyAsTheLineSays) {
  // Changed before the chooser opens, because the stars are drawn from these numbers when the skin
  // is first shown.
  config->Skins[0].StarLine0 = 3;
  config->Skins[0].StarLine1 = 0;
  config->Skins[0].StarLine2 = 1;
  auto& chooser = OpenChooser();
  auto& stars = *chooser.Stars;
  auto lit = [](const std::vector<engine::Handle<engine::Image>>& line) {
    int n = 0;
    // The comparison adds 1 for a star whose red channel is above half and 0 for the others.
    for (const auto& star : line) n += star->color.r > 0.5f;
    return n;
  };
  EXPECT_EQ(lit(stars.Line0), 3);
  EXPECT_EQ(lit(stars.Line1), 0);
  EXPECT_EQ(lit(stars.Line2), 1);
  stars.SetLine1(7);  // more than the line holds
  EXPECT_EQ(lit(stars.Line1), 3);
}

TEST_F(SkinsTest, TheWornSkinGivesTheMatchItsMultipliers) {
  auto tuning = Title().GetConfig<LocalGameConfig>();
  ASSERT_NE(tuning, nullptr);
  ASSERT_GE(tuning->SkinData.size(), config->Skins.size()) << "one entry per skin";
  PlayerGamestate wearing = SampleRecord("Skins", 0);
  auto& bound = BindRecord(wearing);
  auto& model = Container().Resolve<SkinModel>();
  // Initialize runs once, before the worn skin changes in the loop, so the getters have to look at
  // the record on each call and not keep the first skin's values.
  model.Initialize();
  for (int skin = 0; skin < static_cast<int>(tuning->SkinData.size()); ++skin) {
    bound.Skin.SetValue(skin);
    EXPECT_FLOAT_EQ(model.GetSpeed(), tuning->SkinData[skin].Speed);
    EXPECT_FLOAT_EQ(model.GetDefence(), tuning->SkinData[skin].Defence);
    EXPECT_FLOAT_EQ(model.GetAttack(), tuning->SkinData[skin].Attack);
  }
  // The size is the first index past the end of the tuning list; the speed then falls back to 1,
  // the neutral factor.
  bound.Skin.SetValue(static_cast<int>(tuning->SkinData.size()));
  EXPECT_FLOAT_EQ(model.GetSpeed(), 1.0f) << "a skin without tuning changes nothing";
}

TEST_F(SkinsTest, ModeBOpensAtItsLevel) {
  auto modes = Container().Resolve<StaticDataHolder>().GetConfig<GameModeConfig>();
  auto levels = Title().GetConfig<LevelConfig>();
  ASSERT_NE(modes, nullptr);
  ASSERT_NE(levels, nullptr);
  // Pinned in the shared config so that the cases and the expected text below do not depend on the
  // shipped content.
  modes->LockModeTwoToLevel = 5;
  // The least experience shown at a level (the bar shows one more than the curve's index).
  auto xpShownAt = [&](int shown) {
    // Counts up in whole points and returns the first match: for shown level 4 it stops where
    // GetLevel first gives 3. The level asked for must be one the curve reaches.
    for (float xp = 0;; xp += 1) {
      if (levels->GetLevel(xp) + 1 == shown) return xp;
    }
  };
  struct Case {
    int shown;
    bool open;
  };
  // One level below the limit, the limit itself and one above it.
  for (const Case c : {Case{4, false}, Case{5, true}, Case{6, true}}) {
    SCOPED_TRACE(c.shown);
    BindRecord(SampleRecord("Modes", xpShownAt(c.shown)));
    Open(PopupFactory::kGameMode);
    world->Frame(0.016f);
    auto* lock = world->FindObjectOfType<BlockModeBController>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->ModeB->interactable, c.open);
    EXPECT_EQ(lock->LockButton->ActiveSelf(), !c.open);
    if (!c.open) {
      EXPECT_EQ(lock->Text->GetText(), "Reach level 5 to unlock");
    }
    // The popup is cleared away between cases so that the next lookup finds the new lock, not the
    // one from the case before.
    Windows().HideAll();
    RunFor(std::chrono::milliseconds(20));
  }
}

TEST_F(SkinsTest, PacksTheCoinsCannotPayAreClosedAndTheChoiceIsKept) {
  auto tuning = Title().GetConfig<LocalGameConfig>();
  ASSERT_EQ(tuning->GamePackList.size(), 3u);
  // Against the 150 coins set below, costs of 0 and 100 can be paid and 200 cannot, which gives
  // the `usable` table.
  tuning->GamePackList[0].Cost = 0;
  tuning->GamePackList[1].Cost = 100;
  tuning->GamePackList[2].Cost = 200;
  Money().Coins.SetValue(150);
  auto& packs = Container().Resolve<GamePackModel>();
  EXPECT_EQ(packs.Pack, GamePackModel::kNone);

  Open("Popups/PopupGamePack");
  world->Frame(0.016f);
  auto* chooser = world->FindObjectOfType<PopupGamePackController>();
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->Items.size(), 3u);
  const bool usable[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    auto& item = *chooser->Items[i];
    EXPECT_EQ(item.GetToggle()->interactable, usable[i]) << "pack " << i;
    // White and red both have a full red channel, so green is the one that tells them apart.
    EXPECT_EQ(item.Cost->color.g > 0.9f, usable[i]) << "white when affordable, red otherwise";
    const std::string bullets = std::to_string(tuning->GamePackList[i].Bullet);
    // The same number appears twice: a pack with 10 bullets reads "+10 / +10 bullets".
    EXPECT_EQ(item.Description->GetText(), "+" + bullets + " / +" + bullets + " bullets");
  }

  chooser->OnNext();  // nothing picked: the choice stays as it was
  EXPECT_EQ(packs.Pack, GamePackModel::kNone);
  EXPECT_TRUE(IsShown("PopupGameMode")) << "the mode chooser follows";
  Windows().HideAll();
  RunFor(std::chrono::milliseconds(20));

  Open("Popups/PopupGamePack");
  world->Frame(0.016f);
  // The popup was closed and opened again, so the chooser is looked up afresh instead of using the
  // earlier pointer.
  chooser = world->FindObjectOfType<PopupGamePackController>();
  chooser->Items[1]->GetToggle()->SetIsOn(true);
  ASSERT_TRUE(Press(chooser->Next.Get()));
  EXPECT_EQ(packs.Pack, 1) << "kept for the next match";
  EXPECT_FALSE(IsShown("PopupGamePack"));
  EXPECT_TRUE(IsShown("PopupGameMode"));
}

}  // namespace
}  // namespace game::testing
