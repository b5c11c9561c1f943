#pragma once
// SetPlayerNameController: the menu's name field. A name of 4 to 20 text units is sent to the backend as
// the display name and written to the record only once the backend took it; after any attempt the field
// rests for 10 seconds.

#include "game/cloud/IUserCloudStorage.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/PlayerGamestateModel.h"
#include "game/menu/TextInputField.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

class SetPlayerNameController : public engine::Component {
 public:
  static constexpr std::size_t kMinUnits = 4;
  static constexpr std::size_t kMaxUnits = 20;
  static constexpr float kPauseSeconds = 10.0f;

  static void Fields(engine::FieldVisitor& f, SetPlayerNameController& c) { f("Field", c.Field); }

  void Construct(engine::di::Container& container, IUserCloudStorage& userCloudStorage,
                 PlayerGamestateModel& model, engine::di::SignalBus& signalBus, PlayerGamestate* record) {
    _container = &container;
    _storage = &userCloudStorage;
    _model = &model;
    _signalBus = &signalBus;
    _record = record;
  }
  void OnCreated() override;
  void Start() override;
  void OnDestroyed() override;

  void OnValueChanged(const std::string& name);

  // The length of UTF-8 text in 16-bit units (a character beyond the basic plane counts two).
  static std::size_t Units(std::string_view text);
  // The longest start of the text within `units` units, never splitting a character.
  static std::string CutToUnits(std::string_view text, std::size_t units);

  engine::Handle<TextInputField> Field;

 private:
  void PutNickBack();

  engine::di::Container* _container = nullptr;
  IUserCloudStorage* _storage = nullptr;
  PlayerGamestateModel* _model = nullptr;
  engine::di::SignalBus* _signalBus = nullptr;
  PlayerGamestate* _record = nullptr;
  engine::Subscription _endEdit;
};

}  // namespace game
