/*
 * Wraps the JSON library's parse errors as SerializeError, so callers handle one error type.
 */
#include "game/cloud/SerializeHelper.h"

namespace game {

nlohmann::ordered_json SerializeHelper::ParseDocument(std::string_view json) {
  try {
    return nlohmann::ordered_json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    throw SerializeError(std::string("not JSON: ") + e.what());
  }
}

std::string_view SerializeHelper::ShortName(std::string_view qualified) {
  auto dot = qualified.rfind('.');
  // "CoreEngine.Scripts.Models.PlayerGamestate" becomes "PlayerGamestate"; a name without a dot is
  // returned whole.
  return dot == std::string_view::npos ? qualified : qualified.substr(dot + 1);
}

}  // namespace game
