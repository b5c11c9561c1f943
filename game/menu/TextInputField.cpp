/*
 * Edits a line of text from key presses and reports it when editing ends. BeginEdit and EndEdit
 * switch the editing flag, Update applies the keys of each frame while it is set, and Show
 * rewrites the label after a change.
 */
#include "game/menu/TextInputField.h"

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace game {
namespace {

// The character a key adds, or 0 for keys that add none.
char Typed(engine::Key key, bool shift) {
  const auto k = static_cast<int>(key);
  // Relies on the letter keys being consecutive: D is three after A, so it gives 'd', or 'D' with
  // shift.
  if (key >= engine::Key::A && key <= engine::Key::Z) {
    return static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(engine::Key::A)));
  }
  if (key >= engine::Key::Alpha0 && key <= engine::Key::Alpha9) {
    return static_cast<char>('0' + (k - static_cast<int>(engine::Key::Alpha0)));
  }
  if (key == engine::Key::Space) return ' ';
  return 0;
}

}  // namespace

void TextInputField::OnCreated() {
  if (Button) _click = Button->AddClickListener([this] { _editing ? EndEdit() : BeginEdit(); });
  Show();
}

void TextInputField::OnDestroyed() {
  _click.Reset();
}

void TextInputField::SetText(std::string text) {
  _text = std::move(text);
  Show();
}

void TextInputField::SetInteractable(bool value) {
  _interactable = value;
  if (Button) Button->interactable = value;
  // Disabling the field stops the edit without calling the listeners; the text typed so far stays.
  if (!value) _editing = false;
  Show();
}

void TextInputField::BeginEdit() {
  if (!_interactable) return;
  _editing = true;
  Show();
}

void TextInputField::EndEdit() {
  // Only interactability is checked, so a call outside an edit reports the text too.
  if (!_interactable) return;
  _editing = false;
  Show();
  const std::string text = _text;  // a listener may set the text back
  _onEndEdit.Invoke(text);
}

void TextInputField::Update(float) {
  if (!_editing || !_display) return;
  const engine::Input& input = _display->GetInput();
  // Enter is handled first, so other keys pressed in the same frame are not added.
  if (input.GetKeyDown(engine::Key::Enter)) {
    EndEdit();
    return;
  }
  bool changed = false;
  if (input.GetKeyDown(engine::Key::Backspace) && !_text.empty()) {
    // Drop one whole UTF-8 character.
    std::size_t end = _text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(_text[end]) & 0xC0) == 0x80) --end;
    // For a two-byte character the loop steps back from the continuation byte to the lead byte,
    // and both are erased.
    _text.erase(end);
    changed = true;
  }
  const bool shift = input.GetKey(engine::Key::LeftShift) || input.GetKey(engine::Key::RightShift);
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
    const auto key = static_cast<engine::Key>(k);
    const char c = Typed(key, shift);
    // The limit is tested for each key, so several keys in one frame cannot pass it. They are
    // added in key-code order.
    if (c && input.GetKeyDown(key) && _text.size() < kMaxBytes) {
      _text.push_back(c);
      changed = true;
    }
  }
  if (changed) Show();  // the label is rebuilt only when a key changed the text
}

void TextInputField::Show() {
  // The bar marks an edit in the label only and never enters _text.
  if (Label) Label->SetText(_editing ? _text + "|" : _text);
}

}  // namespace game
