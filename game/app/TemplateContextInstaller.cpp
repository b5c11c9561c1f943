/*
 * Instantiates each listed path under this object, first those in Templates, then those in
 * ResourcesPath.
 */
#include "game/app/TemplateContextInstaller.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace game {

void TemplateContextInstaller::InstallBindings() {
  for (const std::string& path : Templates) CreateChild(path);
  for (const std::string& path : ResourcesPath) CreateChild(path);
}

void TemplateContextInstaller::CreateChild(const std::string& path) {
  engine::InstantiateOptions options;
  options.parent = &GetTransform();
  if (GetContainer().InstantiateTemplate(path, options)) return;
  // A path that yields nothing is only logged, so the remaining ones are still created.
  engine::log::Error("TemplateContextInstaller: {} is null", path);
}

}  // namespace game
