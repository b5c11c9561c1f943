/*
 * Builds popups from templates and fills in their texts. Each popup comes from Create, which
 * instantiates it through a container; OnlyText and YesNo then look up the controller inside the
 * new popup and hand it the texts and callbacks. The missing-currency popups pass through
 * NeedMore, which formats the amount before it calls OnlyText.
 */
#include "game/ui/PopupFactory.h"

#include "game/ui/CompositeFormat.h"
#include "game/ui/PopupOnlyTextController.h"
#include "game/ui/PopupYesNoController.h"
#include "game/ui/Vocabulary.h"

#include "engine/di/Container.h"
#include "engine/log/Log.h"

namespace game {

engine::GameObject* PopupFactory::Create(std::string_view path, engine::di::Container* container) {
  // A container given by the caller wins over the one from Construct; source is null only when
  // neither exists.
  engine::di::Container* source = container ? container : _diContainer;
  if (!source) {
    engine::log::Error("PopupFactory: no container to create {}", path);
    return nullptr;
  }
  engine::GameObject* popup = source->InstantiateTemplate(path);
  if (!popup) engine::log::Error("PopupFactory: {} is null", path);
  return popup;
}

engine::GameObject* PopupFactory::GetOnlyText(const std::string& title, const std::string& text,
                                              std::function<void()> onClick) {
  return OnlyText(kOnlyText, title, text, std::move(onClick));
}

engine::GameObject* PopupFactory::YesNo(const std::string& title, const std::string& text,
                                        std::function<void()> onYes, std::function<void()> onNo) {
  engine::GameObject* popup = Create(kYesNo);
  if (!popup) return nullptr;
  auto* controller = popup->GetComponentInChildren<PopupYesNoController>(true);
  if (!controller) {
    engine::log::Error("PopupFactory: {} has no PopupYesNoController", kYesNo);
    // The popup is still returned, so a caller can show it, but its texts are not filled in and
    // both callbacks are dropped.
    return popup;
  }
  controller->Init(title, text, std::move(onYes), std::move(onNo));
  return popup;
}

engine::GameObject* PopupFactory::GetReconnect() {
  // With a null callback, Init adds no click listener to the Ok button.
  return OnlyText(kReconnect, Localised("IDS_RECONNECT_TITLE"), Localised("IDS_RECONNECT_TEXT"), nullptr);
}

engine::GameObject* PopupFactory::NeedMoreCoins(std::int32_t value) {
  return NeedMore(kNeedMoreCoins, "IDS_MORE_COINS", "IDS_NEED_MORE_COINS", value);
}

engine::GameObject* PopupFactory::NeedMoreGold(std::int32_t value) {
  return NeedMore(kNeedMoreGold, "IDS_MORE_GOLD", "IDS_NEED_MORE_GOLD", value);
}

engine::GameObject* PopupFactory::NeedMore(std::string_view path, std::string_view titleId,
                                           std::string_view textId, std::int32_t value) {
  // For a value of 250, a localised text containing {0} gets 250 in that place.
  const std::string text = CompositeFormat(Localised(textId), {std::to_string(value)});
  return OnlyText(path, Localised(titleId), text, nullptr);
}

engine::GameObject* PopupFactory::OnlyText(std::string_view path, const std::string& title,
                                           const std::string& text, std::function<void()> onClick) {
  engine::GameObject* popup = Create(path);
  // Create has already logged the path, so the null is passed on without a second message.
  if (!popup) return nullptr;
  auto* controller = popup->GetComponentInChildren<PopupOnlyTextController>(true);
  if (!controller) {
    engine::log::Error("PopupFactory: {} has no PopupOnlyTextController", path);
    return popup;
  }
  // Filled before returning, so the texts are in place by the time the caller shows the popup.
  controller->Init(title, text, std::move(onClick));
  return popup;
}

std::string PopupFactory::Localised(std::string_view id) const {
  // Without a vocabulary the id itself becomes the text, for example IDS_MORE_GOLD, so the popup
  // is not left blank.
  return _vocabulary ? _vocabulary->Get(id) : std::string(id);
}

}  // namespace game
