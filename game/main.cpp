// arena: the game client, in a window or --headless.
#include "game/app/ClientApplication.h"

#include "engine/log/Log.h"
#include "engine/log/ProgramCommandLine.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

using engine::log::ProgramCommandLine;

// The states --quit-after can wait for, as the state machine names them.
const std::vector<std::string> kStates = {"InitState", "MenuState", "ConnectToGameState", "GameState",
                                          "ReconnectingState"};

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

// Where a desktop keeps an application's data: $XDG_DATA_HOME/arena, else ~/.local/share/arena; empty when
// neither variable is usable (relative values are ignored, as the convention asks).
std::filesystem::path DefaultProfile() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && std::filesystem::path(data).is_absolute()) return std::filesystem::path(data) / "arena";
  const char* home = std::getenv("HOME");
  if (home && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / ".local" / "share" / "arena";
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C or a service manager's stop ends the frame loop, so the embedded services shut down cleanly.
  std::signal(SIGINT, game::ClientApplication::RequestStop);
  std::signal(SIGTERM, game::ClientApplication::RequestStop);
  ProgramCommandLine cli("arena", "arena: the game client");
  CLI::App& app = cli.App();
  app.set_version_flag("--version", std::string("arena ") + ARENA_VERSION);
  game::RunOptions run;
  std::string content, profile, logFile;
  double maxSeconds = 0;
  app.add_flag("--headless", run.app.headless, "run without a window or audio device");
  app.add_flag("--autoplay", run.app.autoplay, "drive the client with the built-in input script");
  app.add_option("--profile", profile,
                 "folder for the preference store and local files (default $XDG_DATA_HOME/arena, else "
                 "~/.local/share/arena)");
  app.add_option("--backend", run.app.backendUrl,
                 "use this backend (http://HOST:PORT) instead of the embedded one")
      ->check(ProgramCommandLine::HttpUrl());
  app.add_option("--realtime", run.app.realtimeAddress, "use this realtime service (HOST:PORT)")
      ->check(ProgramCommandLine::HostPort());
  app.add_option("--content", content, "the content folder");
  app.add_option("--quit-after", run.quitAfterState, "exit 0 once the state machine has entered this state")
      ->check(CLI::IsMember(kStates));
  app.add_option("--max-seconds", maxSeconds, "give up with exit 1 after this many seconds (0: no limit)")
      ->check(ProgramCommandLine::NonNegative());
  app.add_flag("--fast", run.fast, "run headless frames as fast as possible instead of 60 per second");
  app.add_option("--log-file", logFile, "also write the log to this file");
  app.add_option("--screenshot", run.screenshot,
                 "write the last frame to this PNG file before quitting (with --headless the frame is drawn "
                 "off-screen)");
  if (auto exit = cli.Parse(argc, argv)) return *exit;
  if (auto exit = cli.StartLog(logFile)) return *exit;

  run.app.contentDir = FindContent(content, argv[0]);
  run.app.profileDir = profile.empty() ? DefaultProfile() : std::filesystem::path(profile);
  if (maxSeconds > 0) run.maxSeconds = maxSeconds;
  if (!std::filesystem::exists(run.app.contentDir / "scenes")) {
    return cli.Refuse("--content: no content folder at " + run.app.contentDir.string());
  }
  if (run.app.profileDir.empty()) {
    return cli.Refuse("--profile: no default folder (neither XDG_DATA_HOME nor HOME is set); give one");
  }
  std::error_code ec;
  std::filesystem::create_directories(run.app.profileDir, ec);
  if (ec || !std::filesystem::is_directory(run.app.profileDir)) {
    return cli.Refuse("--profile: cannot create the folder " + run.app.profileDir.string() + ": " +
                      (ec ? ec.message() : "not a folder"));
  }
  return game::ClientApplication().Run(run);
}
