#pragma once
// PopupOnlyTextController: the title and text of a message popup, and its optional Ok button.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace game {

class PopupOnlyTextController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, PopupOnlyTextController& c) {
    f("Title", c.Title);
    f("Text", c.Text);
    f("Ok", c.Ok);
  }

  // Sets both texts; onClick, when given and the popup has an Ok button, becomes its click listener.
  void Init(const std::string& title, const std::string& text, std::function<void()> onClick);

  engine::Handle<engine::Text> Title;
  engine::Handle<engine::Text> Text;
  engine::Handle<engine::Button> Ok;
};

}  // namespace game
