/*
 * Takes an edited name from the field, measures it in 16-bit units, cuts it to the limit and sends
 * it to the backend. The record changes in the success callback, while a refusal or a name that is
 * too short puts the record's name back in the field.
 */
#include "game/menu/SetPlayerNameController.h"

#include "game/base/CloudSignal.h"

namespace game {
namespace {

// Bytes of the UTF-8 character starting with `lead`, and its 16-bit units.
std::size_t CharBytes(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  // ASCII, and also a stray continuation byte, so a scan moves forward on any input.
  return 1;
}

}  // namespace

std::size_t SetPlayerNameController::Units(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t bytes = CharBytes(static_cast<unsigned char>(text[i]));
    units += bytes == 4 ? 2 : 1;
    i += bytes;
  }
  return units;
}

std::string SetPlayerNameController::CutToUnits(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t bytes = CharBytes(static_cast<unsigned char>(text[i]));
    const std::size_t width = bytes == 4 ? 2 : 1;
    // Checked before adding: with 19 of 20 units used, a four-byte character needs 2 and is left
    // out whole, giving 19.
    if (used + width > units) break;
    used += width;
    i += bytes;
  }
  // A character cut off at the end of the input can push i past the size.
  return std::string(text.substr(0, std::min(i, text.size())));
}

void SetPlayerNameController::OnCreated() {
  auto* field = Field.Get();
  if (!field || !_record) return;
  field->SetText(_record->Nick.Value());
  _endEdit = field->OnEndEdit().AddListener([this](const std::string& name) { OnValueChanged(name); });
}

void SetPlayerNameController::Start() {
  if (_record && _model && _model->CloudNick.empty()) OnValueChanged(_record->Nick.Value());
}

void SetPlayerNameController::OnDestroyed() {
  _endEdit.Reset();
}

void SetPlayerNameController::OnValueChanged(const std::string& name) {
  if (!_record) return;
  // "Bob" has 3 units and is turned down without the pause; two four-byte characters make 4 and
  // pass.
  if (Units(name) < kMinUnits) {
    PutNickBack();
    return;
  }
  const std::string cut = CutToUnits(name, kMaxUnits);
  if (cut != _record->Nick.Value()) {
    // The backend's name is the player's even when the menu has gone by the reply: the record bound then
    // (a reconnection may have replaced this one) takes it.
    std::weak_ptr<const void> alive = LifetimeToken();
    // Copied out so that the success callback does not need this, which may be destroyed by then.
    engine::di::Container* container = _container;
    engine::di::SignalBus* bus = _signalBus;
    _storage->SetNick(
        cut,
        [container, bus, cut] {
          auto* record = container->TryResolve<PlayerGamestate>();
          if (!record) return;
          // Set before the signal fires, so its handlers find the new name in the record.
          record->Nick.SetValue(cut);
          bus->Fire(CloudSignal::SendPlayerGamestateSignal{.Force = false});
        },
        [this, alive] {
          if (!alive.expired()) PutNickBack();
        });
  }
  if (auto* field = Field.Get()) {
    field->SetInteractable(false);
    Tweens().DelayedCall(
        kPauseSeconds,
        [this] {
          if (auto* f = Field.Get()) f->SetInteractable(true);
        },
        LifetimeToken());
  }
}

void SetPlayerNameController::PutNickBack() {
  if (auto* field = Field.Get(); field && _record) field->SetText(_record->Nick.Value());
}

}  // namespace game
