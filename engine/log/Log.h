#pragma once
// Log: the process-wide log with three levels. Messages start with the class name and a colon.

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Info, Warning, Error };

struct Options {
  std::string file;     // also append to this file when set
  bool console = true;  // write to stderr
  Level minimum = Level::Info;
};

// Sets the sinks; safe to call again (e.g. after parsing the command line). When the file cannot be opened
// it returns false with the reason in `error` and logs to the console alone, so no caller has to catch.
bool Init(const Options& options, std::string* error = nullptr);

void Write(Level level, std::string_view message);

inline void Info(std::string_view message) {
  Write(Level::Info, message);
}
inline void Warning(std::string_view message) {
  Write(Level::Warning, message);
}
inline void Error(std::string_view message) {
  Write(Level::Error, message);
}

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace engine::log
