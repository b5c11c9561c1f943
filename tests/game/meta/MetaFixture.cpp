/*
 * Brings the money model in line with the backend by firing signals on the bus and running the
 * world until the model shows the result. SetUp ends with a reload, so SetBalance starts from the
 * amounts the backend holds. The window helpers act at once and leave any waiting to the test.
 */
#include "tests/game/meta/MetaFixture.h"

#include "game/base/CloudSignal.h"
#include "game/base/PlayerSignal.h"
#include "game/ui/PopupFactory.h"

#include "engine/core/World.h"

namespace game::testing {

void MetaFixture::SetUp() {
  ProgressFixture::SetUp();
  if (HasFatalFailure()) return;
  ReloadBalances();
}

void MetaFixture::ReloadBalances() {
  // Zero is a real balance, so -1 stands for "not answered yet", and the wait ends only when both
  // values have been replaced.
  Money().Coins.SetValue(-1);
  Money().Gold.SetValue(-1);
  Bus().Fire(CloudSignal::GetPlayerInventorySignal{});
  ASSERT_TRUE(RunUntil([&] { return Money().Coins.Value() >= 0 && Money().Gold.Value() >= 0; }));
}

void MetaFixture::SetBalance(CurrencyType type, int amount) {
  bool paid = false;
  // With 300 held and 1500 wanted, 300 is paid first and 1500 added after.
  const int all = Balance(type).Value();
  if (type == CurrencyType::Coins) {
    Bus().Fire(CloudSignal::MakeCoinsPaymentsSignal{.Amount = all, .OnComplete = [&] { paid = true; }});
  } else {
    Bus().Fire(CloudSignal::MakeGoldPaymentsSignal{.Amount = all, .OnComplete = [&] { paid = true; }});
  }
  ASSERT_TRUE(RunUntil([&] { return paid; }));
  if (amount == 0) return;
  Bus().Fire(PlayerSignal::AddCurrencySignal{.CurrencyType = type, .Amount = amount});
  ASSERT_TRUE(RunUntil([&] { return Balance(type).Value() == amount; }));
}

engine::GameObject* MetaFixture::Open(std::string_view path) {
  engine::GameObject* popup = Container().Resolve<PopupFactory>().GetCustomPopup(path);
  if (popup) Windows().Show(popup, false);
  return popup;
}

bool MetaFixture::Press(engine::Button* button) {
  if (!button || !button->interactable || !button->GetGameObject().ActiveInHierarchy()) return false;
  button->OnClick().Invoke();
  return true;
}

bool MetaFixture::IsShown(std::string_view rootName) {
  return world->PersistentScene().Find(rootName) != nullptr;
}

}  // namespace game::testing
