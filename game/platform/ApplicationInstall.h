#pragma once
// ApplicationInstall: how this copy of the application was installed. A desktop build is never a store
// install, so the default is a development install.

namespace game {

struct ApplicationInstall {
  enum class Mode { Store, Developer, Adhoc, Enterprise, Editor };
  Mode InstallMode = Mode::Developer;
};

}  // namespace game
