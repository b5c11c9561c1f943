#pragma once
// SerializeHelper: the one entry to the JSON reader and writer for configuration holders and the player
// record.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/cloud/ConfigRecord.h"
#include "game/cloud/JsonReader.h"
#include "game/cloud/JsonWriter.h"
#include "game/cloud/SerializeError.h"

namespace game {

class SerializeHelper {
 public:
  // The JSON text of a record: "_type" first in every object, members in declaration order.
  template <SerializableRecord T>
  static std::string ToString(const T& obj) {
    return JsonWriter::WriteRecord(obj).dump();
  }

  // Builds a T from JSON text, starting from T's defaults. Throws SerializeError on text that is not JSON
  // or not of T's shape; callers catch it where they load the text.
  template <SerializableRecord T>
  static T Parse(std::string_view json) {
    nlohmann::ordered_json document = ParseDocument(json);
    T result{};
    JsonReader::ReadRecord(document, result, std::string(ShortName(T::kTypeName)));
    return result;
  }

 private:
  static nlohmann::ordered_json ParseDocument(std::string_view json);
  static std::string_view ShortName(std::string_view qualified);
};

}  // namespace game
