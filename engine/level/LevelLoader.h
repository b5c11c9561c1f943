#pragma once
// LevelLoader (template name "LevelLoader"): builds the level named by `Level` ("Arena" reads
// content/arenas/Arena.json) under its own object when it is created, through LevelBuilder. A level that
// is missing or malformed is logged with the reason and leaves the object empty.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/level/LevelDescription.h"

namespace engine {
class ComponentRegistry;
}

namespace engine::level {

class LevelLoader : public Component {
 public:
  std::string level;

  static void Fields(FieldVisitor& f, LevelLoader& c) { f("Level", c.level); }
  // "LevelLoader" and "LevelMarker".
  static void RegisterComponents(ComponentRegistry& registry);

  // Where a level's description and its built navmesh live under the content root.
  static std::filesystem::path DescriptionFile(const std::filesystem::path& contentRoot,
                                               std::string_view name);
  static std::filesystem::path NavMeshFile(const std::filesystem::path& contentRoot, std::string_view name);

  void OnCreated() override;

  // The level as built; null until then or when it failed to load.
  const LevelDescription* Description() const { return _description.get(); }

 private:
  std::shared_ptr<const LevelDescription> _description;
};

}  // namespace engine::level
