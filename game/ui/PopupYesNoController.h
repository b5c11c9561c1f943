#pragma once
// PopupYesNoController: the title and text of a question popup and its Yes and No buttons.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace game {

class PopupYesNoController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, PopupYesNoController& c) {
    f("Title", c.Title);
    f("Text", c.Text);
    f("Yes", c.Yes);
    f("No", c.No);
  }

  // Sets both texts; each given action becomes the click listener of its button.
  void Init(const std::string& title, const std::string& text, std::function<void()> onYes,
            std::function<void()> onNo);

  engine::Handle<engine::Text> Title;
  engine::Handle<engine::Text> Text;
  engine::Handle<engine::Button> Yes;
  engine::Handle<engine::Button> No;
};

}  // namespace game
