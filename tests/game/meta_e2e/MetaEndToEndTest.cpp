// End to end against a separate arena-backend program: a client buys an attribute level, a skin and a shop
// item and renames itself through the popups; the backend's record, balances and display name show each
// change, and a second client's leaderboard lists the first by its new name.

#include "tests/e2e/ProgramRun.h"
#include "tests/game/meta/MetaFixture.h"

#include "game/cloud/CloudKeys.h"
#include "game/cloud/GuestAccountManager.h"
#include "game/cloud/ITitleCloudStorage.h"
#include "game/cloud/ITitleStatisticsStorage.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/PurchaseList.h"
#include "game/cloud/SerializeHelper.h"
#include "game/cloud/StaticDataHolder.h"
#include "game/menu/BlockSkinButtonController.h"
#include "game/menu/ChooseSkinController.h"
#include "game/menu/CreateShopItems.h"
#include "game/menu/GlobalLeaderboardController.h"
#include "game/menu/ShopItemButtonController.h"
#include "game/menu/SpawnAttributesList.h"
#include "game/menu/TextInputField.h"
#include "game/ui/PopupFactory.h"

#include "backend/client/BackendClient.h"
#include "engine/core/World.h"

#include <filesystem>

namespace game::testing {
namespace {

const std::string kBackend = std::string(ARENA_BIN_DIR) + "/arena-backend";

class MetaEndToEndTest : public MetaFixture {
 protected:
  void StartServer() override {
    if (backend) return;
    const std::string db = (Folder() / "backend.db").string();
    auto seed =
        RunProgram(kBackend, {"seed", "--db", db, "--content", std::string(ARENA_CONTENT_DIR) + "/title"});
    ASSERT_EQ(seed.exitCode, 0) << seed.output;
    backend = std::make_unique<ChildProcess>(kBackend,
                                             std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db});
    const std::string line = backend->WaitForLine("arena-backend: listening on ");
    ASSERT_NE(line, "") << "the backend program did not start";
    const std::string address = line.substr(line.find("listening on ") + 13);
    port = static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
  }
  void StopServer() override {
    if (backend) backend->Stop();
    backend.reset();
  }
  // What the backend holds for the player logged in with `customId`, read by a client of its own.
  struct Held {
    PlayerGamestate record;
    backend::BalanceMap balances;
    std::string displayName;
  };
  Held ReadBackend(const std::string& customId) {
    backend::BackendClient client("http://127.0.0.1:" + std::to_string(port),
                                  [this](std::function<void()> task) { world->Post(std::move(task)); });
    Held held;
    int steps = 0;
    bool failed = false;
    auto fail = [&](const backend::Error& e) {
      ADD_FAILURE() << e.message;
      failed = true;
    };
    client.LoginCustom(
        customId, false,
        [&](const backend::LoginReply&) {
          client.GetUserData(
              {std::string(CloudKeys::BasePlayerGamestate)},
              [&](const backend::StringMap& data) {
                auto found = data.find(std::string(CloudKeys::BasePlayerGamestate));
                if (found != data.end()) held.record = SerializeHelper::Parse<PlayerGamestate>(found->second);
                ++steps;
              },
              fail);
          client.GetInventory(
              [&](const backend::BalanceMap& balances) {
                held.balances = balances;
                ++steps;
              },
              fail);
          client.GetProfile(
              [&](const backend::Profile& profile) {
                held.displayName = profile.display_name;
                ++steps;
              },
              fail);
        },
        fail);
    EXPECT_TRUE(RunUntil([&] { return steps == 3 || failed; }));
    return held;
  }

  std::unique_ptr<ChildProcess> backend;
};

TEST_F(MetaEndToEndTest, PurchasesAndTheNewNameReachTheBackendAndAnotherClientsLeaderboard) {
  auto skins = Container().Resolve<StaticDataHolder>().GetConfig<PlayerConfig>();
  ASSERT_NE(skins, nullptr);
  PlayerGamestate fresh = SampleRecord("Newcomer", 0);
  fresh.AttributesLevel = {0, 0, 0, 0};
  fresh.Skin.SetValue(0);
  fresh.SkinBlock.clear();
  for (const auto& skin : skins->Skins) fresh.SkinBlock.push_back(skin.Price > 0);
  PlayerGamestate* record = &BindRecord(fresh);
  const int skinPrice = skins->Skins[1].Price;
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Gold, skinPrice + 10));
  ASSERT_NO_FATAL_FAILURE(SetBalance(CurrencyType::Coins, 300));

  // An attribute level for 300 coins.
  ASSERT_NE(Open(PopupFactory::kAttributes), nullptr);
  auto* attributes = world->FindObjectOfType<SpawnAttributesList>();
  ASSERT_TRUE(Press(attributes->Items()[0]->View.Get()));
  ASSERT_TRUE(RunUntil([&] { return record->AttributesLevel[0] == 1; }));
  Windows().HideAll();

  // A skin for its gold price.
  ASSERT_NE(Open("Popups/PopupSkins"), nullptr);
  world->Frame(0.016f);
  auto* chooser = world->FindObjectOfType<ChooseSkinController>();
  ASSERT_TRUE(Press(chooser->Right.Get()));
  ASSERT_TRUE(Press(chooser->BuyButton->GetComponent<engine::Button>()));
  ASSERT_TRUE(RunUntil([&] { return !record->SkinBlock[1]; }));
  Windows().HideAll();

  // A shop item: 500 coins for the 10 gold left.
  std::vector<ShopItem> catalogue;
  Container().Resolve<ITitleCloudStorage>().GetShopItems(
      [&](const std::vector<ShopItem>& got) { catalogue = got; }, nullptr);
  ASSERT_TRUE(RunUntil([&] { return !catalogue.empty(); }));
  Title().GetConfig<PurchaseList>()->Items = catalogue;
  ASSERT_NE(Open(PopupFactory::kShop), nullptr);
  RunFor(std::chrono::milliseconds(50));
  ShopItemButtonController* coins = nullptr;
  for (auto* item : world->FindObjectOfType<CreateShopItems>()->Items()) {
    if (item->Item()->Sku == "coin_pack_0") coins = item;
  }
  ASSERT_NE(coins, nullptr);
  ASSERT_TRUE(Press(coins->Button.Get()));
  ASSERT_TRUE(RunUntil([&] { return IsShown("PurchaseSuccess"); }));
  Windows().HideAll();

  // A new name through the menu's field, and kills as a match reports them.
  auto* fieldObject = Container().InstantiateTemplate("Menu/NameField");
  world->Frame(0.016f);
  auto* field = fieldObject->GetComponent<TextInputField>();
  // The backend has no display name yet: the field starts resting; the player types after the pause.
  world->Tweens().Tick(0.0f, 10.0f);
  ASSERT_TRUE(field->Interactable());
  field->BeginEdit();
  field->SetText("Champion1");
  field->EndEdit();
  ASSERT_TRUE(RunUntil([&] { return record->Nick.Value() == "Champion1"; }));
  Container().Resolve<ITitleStatisticsStorage>().UpdateStatistics("kills", 5);
  RunFor(std::chrono::milliseconds(1000));  // the delayed record save and the statistic go out

  const std::string customId = Container().Resolve<GuestAccountManager>().GuestAccountId();
  Held held;
  ASSERT_TRUE(RunUntil(
      [&] {
        held = ReadBackend(customId);
        return held.record.Nick.Value() == "Champion1";
      },
      std::chrono::seconds(10)))
      << "the record with the new name reached the backend";
  EXPECT_EQ(held.record.AttributesLevel, (std::vector<int>{1, 0, 0, 0}));
  ASSERT_GE(held.record.SkinBlock.size(), 2u);
  EXPECT_FALSE(held.record.SkinBlock[1]);
  EXPECT_EQ(held.record.Skin.Value(), 1);
  EXPECT_EQ(held.balances["C0"], 500) << "300 coins paid for the level, 500 bought";
  EXPECT_EQ(held.balances["C1"], 0) << "the skin's price and the coin pack's took all the gold";
  EXPECT_EQ(held.displayName, "Champion1");

  // Another player's client, on the same backend, lists the first by its new name.
  StopClient();
  profileName = "second-player";
  StartClient();
  BindRecord(SampleRecord("Second", 0));
  ASSERT_NE(Open(PopupFactory::kGlobalLeaderboard), nullptr);
  auto* board = world->FindObjectOfType<GlobalLeaderboardController>();
  ASSERT_TRUE(RunUntil([&] { return board->Rows[0]->Content->ActiveSelf(); }));
  EXPECT_EQ(board->Rows[0]->Nick->GetText(), "Champion1");
  EXPECT_EQ(board->Rows[0]->Wins->GetText(), "5");
  EXPECT_FALSE(board->Rows[0]->IsYou());
}

}  // namespace
}  // namespace game::testing
