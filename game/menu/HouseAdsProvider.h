#pragma once
// HouseAdsProvider: the shipped ads provider. No ad network is reached from here, so every placement shows
// our own advert, a full-screen panel with a countdown and a skip button, and reports its outcome as a
// network's provider would. One advert plays at a time.

#include "game/cloud/IAdsProvider.h"
#include "game/ui/PopupFactory.h"
#include "game/ui/WindowManager.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

class HouseAdsProvider : public IAdsProvider {
 public:
  static constexpr std::string_view kTemplate = "Popups/HouseAdvert";
  static constexpr const char* kDefaultPlacement = "video";

  void Construct(PopupFactory& popupFactory, WindowManager& windowManager) {
    _popupFactory = &popupFactory;
    _windowManager = &windowManager;
  }

  std::string DefaultPlacement() const override { return kDefaultPlacement; }
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement, std::function<void(AdShowResult)> done) override;
  bool Playing() const { return *_playing; }

 private:
  PopupFactory* _popupFactory = nullptr;
  WindowManager* _windowManager = nullptr;
  // Shared with the advert's completion, which may outlive a provider dropped with its container.
  std::shared_ptr<bool> _playing = std::make_shared<bool>(false);
};

}  // namespace game
