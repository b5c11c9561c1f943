/*
 * Keeps one logger and a list of captures for the whole process, both guarded by one mutex. Init
 * replaces the logger, while Write sends each line to it and then to every registered capture.
 */
#include "engine/log/Log.h"

#include "engine/log/LogCapture.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine::log {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::vector<LogCapture*> captures;
};

State& GetState() {
  // Created on first use, so logging works even during static initialization.
  static State state;
  return state;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Info:
      return spdlog::level::info;
    case Level::Warning:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

// The file sink is left out when the file cannot be opened; `error` then says why.
std::shared_ptr<spdlog::logger> MakeLogger(const Options& options, std::string* error = nullptr) {
  std::vector<spdlog::sink_ptr> sinks;
  if (options.console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  if (!options.file.empty()) {
    try {
      // The constructor opens the file and throws when it can't; `false` appends instead of
      // truncating.
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(options.file, false));
    } catch (const spdlog::spdlog_ex& e) {
      if (error) *error = e.what();
    }
  }
  auto logger = std::make_shared<spdlog::logger>("arena", sinks.begin(), sinks.end());
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
  logger->set_level(ToSpd(options.minimum));
  logger->flush_on(spdlog::level::info);
  return logger;
}

}  // namespace

bool Init(const Options& options, std::string* error) {
  std::string failure;
  // Built before the lock is taken, so opening a file does not hold up other threads' writes.
  auto logger = MakeLogger(options, &failure);
  {
    std::lock_guard lock(GetState().mutex);
    GetState().logger = std::move(logger);
  }
  // The new logger is in place either way; false only reports that the file is missing from it.
  if (failure.empty()) return true;
  if (error) *error = failure;
  return false;
}

void Write(Level level, std::string_view message) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // A line written before Init gets a logger with default options, which a later Init replaces.
  if (!state.logger) state.logger = MakeLogger(Options{});
  // Passed as an argument, so braces in the message are not read as format fields.
  state.logger->log(ToSpd(level), "{}", message);
  // Captures also get lines below the logger's minimum level. Record runs under the state mutex,
  // so it must not write to the log itself.
  for (LogCapture* capture : state.captures) capture->Record(level, message);
}

void RegisterCapture(LogCapture* capture) {
  std::lock_guard lock(GetState().mutex);
  GetState().captures.push_back(capture);
}

void UnregisterCapture(LogCapture* capture) {
  // Waits for a Write in progress, so the capture is not in use once this returns.
  std::lock_guard lock(GetState().mutex);
  auto& list = GetState().captures;
  list.erase(std::remove(list.begin(), list.end(), capture), list.end());
}

}  // namespace engine::log
