#pragma once
// ConfigTypeRegistry: maps "_type" tags to configuration record kinds, so that a holder's `_list` of
// mixed records can be read and written.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "game/cloud/ConfigRecord.h"

namespace game {

class ConfigTypeRegistry {
 public:
  using Json = nlohmann::ordered_json;

  static const ConfigTypeRegistry& Instance();

  // The record kind named by the object's "_type" tag, read from the object; nullptr when the object has
  // no tag or a tag of no known kind. Throws SerializeError when a member has the wrong shape.
  std::shared_ptr<ConfigRecord> Read(const Json& object, const std::string& path) const;
  // The JSON object of a record, "_type" first. Throws SerializeError for a kind that is not registered.
  Json Write(const ConfigRecord& record) const;

  // The qualified class name of a tag: the part before the first comma.
  static std::string_view ClassNameOf(std::string_view tag);

 private:
  struct Entry {
    std::function<std::shared_ptr<ConfigRecord>(const Json&, const std::string&)> read;
    std::function<Json(const ConfigRecord&)> write;
  };

  ConfigTypeRegistry();
  template <typename T>
  void Register();

  std::map<std::string, Entry, std::less<>> _byName;
  std::map<std::type_index, Entry> _byType;
};

}  // namespace game
