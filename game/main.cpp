// arena: the game client, in a window or --headless.
#include "game/app/ClientApplication.h"

#include "engine/log/Log.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

// The content folder: --content, else $ARENA_CONTENT, else the nearest content/ above the program, else the
// source tree's.
std::filesystem::path FindContent(const std::string& flag, const char* argv0) {
  if (!flag.empty()) return flag;
  if (const char* env = std::getenv("ARENA_CONTENT")) return env;
  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0);
  for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "content" / "scenes")) return dir / "content";
  }
  return ARENA_DEFAULT_CONTENT;  // the source tree this binary was built from
}

}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C or a service manager's stop ends the frame loop, so the embedded services shut down cleanly.
  std::signal(SIGINT, game::ClientApplication::RequestStop);
  std::signal(SIGTERM, game::ClientApplication::RequestStop);
  CLI::App app{"arena: the game client"};
  app.set_version_flag("--version", std::string("arena ") + ARENA_VERSION);
  game::RunOptions run;
  std::string content, profile = "profile", logFile;
  double maxSeconds = 0;
  app.add_flag("--headless", run.app.headless, "run without a window or audio device");
  app.add_flag("--autoplay", run.app.autoplay, "drive the client with the built-in input script");
  app.add_option("--profile", profile, "folder for the preference store and local files")->capture_default_str();
  app.add_option("--backend", run.app.backendUrl, "use this backend (http://HOST:PORT) instead of the embedded one");
  app.add_option("--realtime", run.app.realtimeAddress, "use this realtime service (HOST:PORT)");
  app.add_option("--content", content, "the content folder");
  app.add_option("--quit-after", run.quitAfterState, "exit 0 once the state machine has entered this state");
  app.add_option("--max-seconds", maxSeconds, "give up with exit 1 after this many seconds");
  app.add_flag("--fast", run.fast, "run headless frames as fast as possible instead of 60 per second");
  app.add_option("--log-file", logFile, "also write the log to this file");
  app.add_option("--screenshot", run.screenshot, "write the last frame to this PNG file before quitting");
  CLI11_PARSE(app, argc, argv);

  engine::log::Init({.file = logFile});
  run.app.contentDir = FindContent(content, argv[0]);
  run.app.profileDir = profile;
  if (maxSeconds > 0) run.maxSeconds = maxSeconds;
  if (!std::filesystem::exists(run.app.contentDir / "scenes")) {
    std::cerr << "arena: no content folder at " << run.app.contentDir << " (use --content DIR)\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(run.app.profileDir, ec);
  if (ec) {
    std::cerr << "arena: cannot create the profile folder " << profile << ": " << ec.message() << "\n";
    return 2;
  }
  return game::ClientApplication().Run(run);
}
