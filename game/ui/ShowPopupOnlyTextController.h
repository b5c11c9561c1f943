#pragma once
// ShowPopupOnlyTextController: on a click of the button on its object, shows a message popup with the
// localised TitleIds and TextIds; the popup's Ok button closes it.

#include "game/ui/PopupFactory.h"
#include "game/ui/Vocabulary.h"
#include "game/ui/WindowManager.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Button.h"

#include <string>

namespace game {

class ShowPopupOnlyTextController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, ShowPopupOnlyTextController& c) {
    f("TitleIds", c.TitleIds);
    f("TextIds", c.TextIds);
  }

  void Construct(WindowManager& windowManager, PopupFactory& popupFactory, Vocabulary& vocabulary);
  void OnCreated() override;
  void OnDestroyed() override;

  std::string TitleIds;
  std::string TextIds;

 private:
  void OnClick();

  WindowManager* _windowManager = nullptr;
  PopupFactory* _popupFactory = nullptr;
  Vocabulary* _vocabulary = nullptr;
  engine::Button* _button = nullptr;
  engine::Subscription _listener;
};

}  // namespace game
