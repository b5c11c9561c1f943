#pragma once
// TemplateContextInstaller: creates the application's persistent objects as children of its own object.

#include "engine/core/FieldVisitor.h"
#include "engine/di/Installer.h"

#include <string>
#include <vector>

namespace game {

class TemplateContextInstaller : public engine::di::Installer {
 public:
  std::vector<std::string> Templates;      // templates shipped with the context
  std::vector<std::string> ResourcesPath;  // resource paths looked up at start

  static void Fields(engine::FieldVisitor& f, TemplateContextInstaller& c) {
    f("Templates", c.Templates);
    f("ResourcesPath", c.ResourcesPath);
  }

  void InstallBindings() override;

 private:
  void CreateChild(const std::string& path);
};

}  // namespace game
