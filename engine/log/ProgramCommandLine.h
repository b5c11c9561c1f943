#pragma once
// ProgramCommandLine: the command line and start-up of a program, with the exit codes every program shares
// and one line "PROGRAM: ..." for each refusal.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::log {

class ProgramCommandLine {
 public:
  static constexpr int Done = 0;
  static constexpr int Failure = 1;         // something went wrong at run time
  static constexpr int BadCommandLine = 2;  // an unknown flag, a bad value, an unusable file named by a flag

  ProgramCommandLine(std::string program, const std::string& description);

  CLI::App& App() { return _app; }
  const std::string& Program() const { return _program; }

  // Parses argv; returns the exit code when the program is to stop here (0 after --help or --version, 2 after
  // a refusal), nothing when it goes on.
  std::optional<int> Parse(int argc, const char* const* argv);
  // Starts the log (console, and `file` when set); returns 2 with one line when the file cannot be opened.
  std::optional<int> StartLog(const std::string& file, bool console = true);

  // "PROGRAM: message" on stderr; the exit code to return.
  int Refuse(std::string_view message) const;
  int Fail(std::string_view message) const;

  // HOST:PORT with a non-empty host and a port from 0 to 65535; the host is not looked up here.
  static bool SplitHostPort(const std::string& text, std::string* host, std::uint16_t* port,
                            std::string* error = nullptr);
  // Resolves a host name to its first IPv4 address in dotted form.
  static bool ResolveHost(const std::string& host, std::string* numeric, std::string* error);
  // CLI11 checks run when the value is read, so a bad value is refused at once.
  static CLI::Validator HostPort();     // HOST:PORT, the host resolved
  static CLI::Validator HttpUrl();      // http://HOST:PORT, the host resolved
  static CLI::Validator Positive();     // a finite number above 0
  static CLI::Validator NonNegative();  // a finite number, 0 or more

 private:
  std::string _program;
  CLI::App _app;
};

}  // namespace engine::log
