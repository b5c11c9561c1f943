// arena: the game client. Until the window exists it runs headless.
#include "engine/log/Log.h"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  CLI::App app{"arena: the game client"};
  app.set_version_flag("--version", std::string("arena ") + ARENA_VERSION);
  bool headless = false;
  app.add_flag("--headless", headless, "run without a window or audio device");
  CLI11_PARSE(app, argc, argv);
  engine::log::Info("arena: starting (headless)");
  return 0;
}
