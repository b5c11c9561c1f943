/*
 * Keeps two tables over the same record kinds, one from class name to reader and one from C++ type
 * to writer, and dispatches through them. Register fills both from one template argument, so the
 * stored lambdas remember the concrete type that a ConfigRecord reference hides. The tables are
 * filled during construction and only looked up afterwards.
 */
#include "game/cloud/ConfigTypeRegistry.h"

#include "engine/log/Log.h"
#include "game/cloud/AdsConfig.h"
#include "game/cloud/ApplicationConfig.h"
#include "game/cloud/AttributesList.h"
#include "game/cloud/ConnectionConfig.h"
#include "game/cloud/GameModeConfig.h"
#include "game/cloud/GameplayConfig.h"
#include "game/cloud/JsonReader.h"
#include "game/cloud/JsonWriter.h"
#include "game/cloud/LayoutConfig.h"
#include "game/cloud/LeaderboardConfig.h"
#include "game/cloud/LevelConfig.h"
#include "game/cloud/LobbyConfig.h"
#include "game/cloud/LocalGameConfig.h"
#include "game/cloud/LocalNotificationConfig.h"
#include "game/cloud/NetworkConfig.h"
#include "game/cloud/NpcConfig.h"
#include "game/cloud/PlayerConfig.h"
#include "game/cloud/PurchaseList.h"
#include "game/cloud/SerializeError.h"
#include "game/cloud/SkillsKindList.h"

namespace game {

const ConfigTypeRegistry& ConfigTypeRegistry::Instance() {
  // Built on the first call; C++ guarantees that concurrent first calls initialise it once.
  static const ConfigTypeRegistry registry;
  return registry;
}

// A new record kind needs a line here: without it, Read skips such records with a warning and
// Write throws.
ConfigTypeRegistry::ConfigTypeRegistry() {
  // Title configuration.
  Register<ConnectionConfig>();
  Register<LevelConfig>();
  Register<AttributesList>();
  Register<SkillsKindList>();
  Register<PurchaseList>();
  Register<AdsConfig>();
  Register<LobbyConfig>();
  Register<GameplayConfig>();
  Register<NetworkConfig>();
  Register<NpcConfig>();
  Register<LocalGameConfig>();
  // Static configuration.
  Register<PlayerConfig>();
  Register<GameModeConfig>();
  Register<LeaderboardConfig>();
  Register<LocalNotificationConfig>();
  Register<LayoutConfig>();
  Register<ApplicationConfig>();
}

template <typename T>
void ConfigTypeRegistry::Register() {
  Entry entry;
  entry.read = [](const Json& object, const std::string& path) -> std::shared_ptr<ConfigRecord> {
    auto record = std::make_shared<T>();
    JsonReader::ReadRecord(object, *record, path);
    return record;
  };
  entry.write = [](const ConfigRecord& record) {
    // The unchecked cast is valid because Write selects this entry by the record's exact dynamic
    // type, which is T.
    return JsonWriter::WriteRecord(static_cast<const T&>(record));
  };
  // emplace does not overwrite, so if two kinds shared a kTypeName, the first one registered would
  // be the one read.
  _byName.emplace(std::string(T::kTypeName), entry);
  _byType.emplace(std::type_index(typeid(T)), entry);
}

std::string_view ConfigTypeRegistry::ClassNameOf(std::string_view tag) {
  // "A.B, C" gives "A.B". Without a comma, find returns npos and substr returns the whole tag. The
  // result is a view into the tag's text and must not outlive it.
  return tag.substr(0, tag.find(','));
}

std::shared_ptr<ConfigRecord> ConfigTypeRegistry::Read(const Json& object, const std::string& path) const {
  auto tag = object.find("_type");
  if (tag == object.end()) {
    engine::log::Warning("SerializeHelper: {} has no \"_type\" and is skipped", path);
    return nullptr;
  }
  // A missing or unknown tag only skips the record, but a tag that is not text is an error. The
  // check must precede get_ref, which accepts nothing but a string here.
  if (!tag->is_string()) JsonReader::Fail(path + "._type", "a string", *tag);
  const auto& text = tag->get_ref<const std::string&>();
  auto found = _byName.find(ClassNameOf(text));
  if (found == _byName.end()) {
    engine::log::Warning("SerializeHelper: {} has the unknown type \"{}\" and is skipped", path, text);
    return nullptr;
  }
  return found->second.read(object, path);
}

ConfigTypeRegistry::Json ConfigTypeRegistry::Write(const ConfigRecord& record) const {
  // typeid on a polymorphic reference gives the dynamic type, and the match is exact: a class
  // derived from a registered kind is not found through its base.
  auto found = _byType.find(std::type_index(typeid(record)));
  if (found == _byType.end()) {
    throw SerializeError(std::string("no JSON form for the record kind ") + typeid(record).name());
  }
  return found->second.write(record);
}

}  // namespace game
