#pragma once
// PopupFactory: creates windows and popups from their templates under "Popups/", injected from a container,
// fills in the ones that carry texts and returns them without showing them. A missing template is logged
// with its path and gives nullptr; callers then skip WindowManager::Show.

#include "engine/core/GameObject.h"

#include "engine/di/Container.h"
#include "game/ui/Vocabulary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game {

class PopupFactory {
 public:
  static constexpr std::string_view kBackgroundWindow = "Popups/BackgroundWindow";
  static constexpr std::string_view kWaiting = "Popups/Waiting";
  static constexpr std::string_view kPurchaseSuccess = "Popups/PurchaseSuccess";
  static constexpr std::string_view kOnlyText = "Popups/PopupOnlyText";
  static constexpr std::string_view kYesNo = "Popups/PopupYesNo";
  static constexpr std::string_view kReconnect = "Popups/Reconnect";
  static constexpr std::string_view kShop = "Popups/PopupShop";
  static constexpr std::string_view kSettings = "Popups/Settings";
  static constexpr std::string_view kSocial = "Popups/Social";
  static constexpr std::string_view kNeedMoreCoins = "Popups/NeedMoreCoins";
  static constexpr std::string_view kNeedMoreGold = "Popups/NeedMoreGold";
  static constexpr std::string_view kAttributes = "Popups/PopupAttributes";
  static constexpr std::string_view kSkills = "Popups/PopupSkills";
  static constexpr std::string_view kLeaderboard = "Popups/PopupLeaderboard";
  static constexpr std::string_view kGlobalLeaderboard = "Popups/PopupGlobalLeaderboard";
  static constexpr std::string_view kRating = "Popups/PopupRating";
  static constexpr std::string_view kGameMode = "Popups/PopupGameMode";

  void Construct(Vocabulary& vocabulary, engine::di::Container& diContainer) {
    _vocabulary = &vocabulary;
    _diContainer = &diContainer;
  }

  engine::GameObject* GetWindowBackground() { return Create(kBackgroundWindow); }
  engine::GameObject* GetWaiting() { return Create(kWaiting); }
  engine::GameObject* PurchaseSuccess() { return Create(kPurchaseSuccess); }
  // The text popup; onClick (when given) becomes a click listener of its Ok button.
  engine::GameObject* GetOnlyText(const std::string& title, const std::string& text,
                                  std::function<void()> onClick = nullptr);
  engine::GameObject* YesNo(const std::string& title, const std::string& text,
                            std::function<void()> onYes = nullptr, std::function<void()> onNo = nullptr);
  // With the localised "IDS_RECONNECT_TITLE" and "IDS_RECONNECT_TEXT".
  engine::GameObject* GetReconnect();
  engine::GameObject* GetShop() { return Create(kShop); }
  engine::GameObject* GetSettings() { return Create(kSettings); }
  engine::GameObject* GetSocial() { return Create(kSocial); }
  // `value` is the missing amount, put in the first placeholder of "IDS_NEED_MORE_COINS".
  engine::GameObject* NeedMoreCoins(std::int32_t value);
  engine::GameObject* NeedMoreGold(std::int32_t value);
  engine::GameObject* GetAttributes() { return Create(kAttributes); }
  engine::GameObject* GetSkills() { return Create(kSkills); }
  // Injected from the caller's container, so that a leaderboard opened in a match gets the match's services.
  engine::GameObject* GetLeaderboard(engine::di::Container& container) {
    return Create(kLeaderboard, &container);
  }
  engine::GameObject* GetGlobalLeaderboard() { return Create(kGlobalLeaderboard); }
  engine::GameObject* GetRating() { return Create(kRating); }
  engine::GameObject* GetGameMode() { return Create(kGameMode); }
  engine::GameObject* GetCustomPopup(std::string_view path) { return Create(path); }

 private:
  engine::GameObject* Create(std::string_view path, engine::di::Container* container = nullptr);
  engine::GameObject* OnlyText(std::string_view path, const std::string& title, const std::string& text,
                               std::function<void()> onClick);
  engine::GameObject* NeedMore(std::string_view path, std::string_view titleId, std::string_view textId,
                               std::int32_t value);
  std::string Localised(std::string_view id) const;

  Vocabulary* _vocabulary = nullptr;
  engine::di::Container* _diContainer = nullptr;
};

}  // namespace game
