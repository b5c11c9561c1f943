/*
 * Turns a record, or the text of one, into the container's bound PlayerGamestate. Both parsing
 * paths end in Bind, which connects the skill handler and injects the record before rebinding, so
 * a lookup finds it already prepared.
 */
#include "game/cloud/PlayerGamestateBinder.h"

#include "game/base/PlayerSignal.h"
#include "game/cloud/LocalSaveHelper.h"
#include "game/cloud/PlayerGamestate.h"
#include "game/cloud/SerializeHelper.h"

#include "engine/di/Container.h"
#include "engine/di/SignalBus.h"
#include "engine/log/Log.h"

namespace game {

void PlayerGamestateBinder::Bind(engine::di::Container& container, std::shared_ptr<PlayerGamestate> record) {
  if (auto* bus = container.TryResolve<engine::di::SignalBus>()) {
    // The handler keeps a raw bus pointer, so the bus must outlive any skill upgrade on this
    // record. Without a bus, no handler is set here.
    record->SetSkillsUpdatedHandler([bus] { bus->Fire(PlayerSignal::UpdateSkills{}); });
  }
  container.Inject(*record);
  container.Rebind<PlayerGamestate>(std::move(record));
}

std::shared_ptr<PlayerGamestate> PlayerGamestateBinder::ParseAndBind(engine::di::Container& container,
                                                                     std::string_view text) {
  auto record = std::make_shared<PlayerGamestate>(SerializeHelper::Parse<PlayerGamestate>(text));
  Bind(container, record);
  return record;
}

bool PlayerGamestateBinder::TryBindLocalCopy(engine::di::Container& container, const engine::IPrefs& prefs) {
  if (!LocalSaveHelper::GetShouldLoadLocal(prefs)) return false;
  try {
    // SerializeError derives from std::runtime_error, so the catch below turns unreadable text
    // into false.
    ParseAndBind(container, LocalSaveHelper::LoadLocal(prefs));
    return true;
  } catch (const std::exception& error) {
    engine::log::Error("PlayerGamestateBinder: the local copy does not parse ({}); reading the cloud copy",
                       error.what());
    return false;
  }
}

}  // namespace game
