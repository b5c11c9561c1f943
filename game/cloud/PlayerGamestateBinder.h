#pragma once
// PlayerGamestateBinder: makes a player record the run's single PlayerGamestate in the application-wide
// container (replacing an earlier one), with its skill changes announced as UpdateSkills; and picks the
// local copy at start-up when it holds a save the backend never confirmed.

#include <memory>
#include <string_view>

namespace engine {
class IPrefs;
}
namespace engine::di {
class Container;
}

namespace game {

class PlayerGamestate;

class PlayerGamestateBinder {
 public:
  // Binds `record` in `container`; objects injected earlier keep the record they were given.
  static void Bind(engine::di::Container& container, std::shared_ptr<PlayerGamestate> record);
  // Parses the JSON text and binds the record. Throws SerializeError on text that does not parse, leaving
  // the earlier binding in place.
  static std::shared_ptr<PlayerGamestate> ParseAndBind(engine::di::Container& container,
                                                       std::string_view text);
  // When the local-save flag is set, binds the local copy and returns true. A local copy that does not parse
  // is logged and skipped (false), so that the caller reads the cloud copy instead of stopping start-up.
  static bool TryBindLocalCopy(engine::di::Container& container, const engine::IPrefs& prefs);
};

}  // namespace game
