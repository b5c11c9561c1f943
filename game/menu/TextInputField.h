#pragma once
// TextInputField: a one-line text field. A click on its button starts editing; letters, digits and spaces
// typed on the keyboard are added, Backspace removes the last character, Enter (or a click elsewhere in
// the field's button again) ends the edit and reports the text to the end-of-edit listeners.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Display.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace game {

class TextInputField : public engine::Component {
 public:
  static constexpr std::size_t kMaxBytes = 64;  // what the keyboard can add; pasted code may set more

  static void Fields(engine::FieldVisitor& f, TextInputField& c) {
    f("Label", c.Label);
    f("Button", c.Button);
  }

  // The display is absent in runs without a screen; the field is then edited from code only.
  void Construct(engine::Display* display) { _display = display; }
  void OnCreated() override;
  void OnDestroyed() override;
  void Update(float dt) override;

  const std::string& GetText() const { return _text; }
  // Shows `text` without reporting it.
  void SetText(std::string text);
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value);
  bool Editing() const { return _editing; }
  void BeginEdit();
  // Ends editing and reports the text (also what a test or another control calls to submit).
  void EndEdit();
  engine::UiEvent<const std::string&>& OnEndEdit() { return _onEndEdit; }

  engine::Handle<engine::Text> Label;
  engine::Handle<engine::Button> Button;

 private:
  void Show();

  engine::Display* _display = nullptr;
  std::string _text;
  bool _interactable = true;
  bool _editing = false;
  engine::Subscription _click;
  engine::UiEvent<const std::string&> _onEndEdit;
};

}  // namespace game
