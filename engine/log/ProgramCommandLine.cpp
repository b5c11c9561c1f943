/*
 * Handles program start-up from the command line: parsing through CLI11, opening the log, and
 * checking option values. Parse and StartLog return nothing to go on or an exit code to stop with.
 * The validators return an empty string to accept a value or a message to refuse it; that message
 * comes back to Parse as a parse error and leaves through Refuse as one line on stderr. HostPort
 * and HttpUrl share SplitHostPort and ResolveHost.
 */
#include "engine/log/ProgramCommandLine.h"

#include "engine/log/Log.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace engine::log {
namespace {

// CLI11 messages may span lines (a list of extra arguments, say); a refusal stays on one.
std::string OneLine(std::string text) {
  // A list such as "a\nb\n" becomes "a b"; trailing breaks turn into spaces and are then trimmed.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A finite number above `least` (or equal to it when allowed); the whole text must be the number.
CLI::Validator NumberFrom(double least, bool leastAllowed, const std::string& wanted) {
  // The lambda copies its settings because the validator outlives this call.
  return CLI::Validator(
      [=](std::string& value) -> std::string {
        size_t used = 0;
        double number = 0;
        try {
          number = std::stod(value, &used);
        } catch (const std::exception&) {
          // Zero marks text that is no number or is out of range for a double, and the check below
          // refuses it.
          used = 0;
        }
        const bool fits = number > least || (leastAllowed && number == least);
        // For "5ms" stod stops after one character of three, so the value is refused. The finite
        // check is needed because stod also accepts "inf" and "nan".
        if (used == 0 || used != value.size() || !std::isfinite(number) || !fits) {
          return "wants " + wanted + ", got '" + value + "'";
        }
        return "";
      },
      "");
}

}  // namespace

// `_program` is declared before `_app` and so is initialized first; `_app` must read the member,
// as the parameter has been moved from.
ProgramCommandLine::ProgramCommandLine(std::string program, const std::string& description)
    : _program(std::move(program)), _app(description, _program) {}

std::optional<int> ProgramCommandLine::Parse(int argc, const char* const* argv) {
  try {
    // CLI11 reports help and version requests as exceptions derived from ParseError, so they must
    // be caught before it, or --help would end as a refusal.
    _app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return _app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return _app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return _app.exit(e);
  } catch (const CLI::ParseError& e) {
    return Refuse(OneLine(e.what()) + " (see --help)");
  }
  return std::nullopt;
}

std::optional<int> ProgramCommandLine::StartLog(const std::string& file, bool console) {
  std::string error;
  // Even on failure Init has installed a logger without the file.
  if (Init(Options{.file = file, .console = console}, &error)) return std::nullopt;
  return Refuse("--log-file: cannot open " + file + " (" + error + ")");
}

int ProgramCommandLine::Refuse(std::string_view message) const {
  // The length is passed explicitly because a string_view need not end in a null character.
  std::fprintf(stderr, "%s: %.*s\n", _program.c_str(), static_cast<int>(message.size()), message.data());
  return BadCommandLine;
}

int ProgramCommandLine::Fail(std::string_view message) const {
  std::fprintf(stderr, "%s: %.*s\n", _program.c_str(), static_cast<int>(message.size()), message.data());
  return Failure;
}

bool ProgramCommandLine::SplitHostPort(const std::string& text, std::string* host, std::uint16_t* port,
                                       std::string* error) {
  // Splits at the last colon, so "localhost:8080" gives "localhost" and "8080".
  const size_t colon = text.rfind(':');
  const std::string portText = colon == std::string::npos ? "" : text.substr(colon + 1);
  // The order matters: at most five characters, all digits, are let through to stoul, so it can
  // neither throw nor overflow. "99999" gets that far and fails the range check.
  if (colon == std::string::npos || colon == 0 || portText.empty() || portText.size() > 5 ||
      portText.find_first_not_of("0123456789") != std::string::npos || std::stoul(portText) > 65535) {
    if (error) *error = "wants HOST:PORT (port 0 to 65535), got '" + text + "'";
    return false;
  }
  *host = text.substr(0, colon);
  *port = static_cast<std::uint16_t>(std::stoul(portText));
  return true;
}

bool ProgramCommandLine::ResolveHost(const std::string& host, std::string* numeric, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;  // both services listen on IPv4
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (status != 0 || !found) {
    if (error) *error = "cannot resolve host '" + host + "' (" + gai_strerror(status) + ")";
    return false;
  }
  char text[INET_ADDRSTRLEN] = {};
  // The cast holds because the hints ask for AF_INET results only.
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  // Copies the address out as text before the list that owns it is freed.
  inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  if (numeric) *numeric = text;
  return true;
}

CLI::Validator ProgramCommandLine::HostPort() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        std::string host, error;
        std::uint16_t port = 0;
        if (!SplitHostPort(value, &host, &port, &error)) return error;
        // Looks the host up only to check it; the value keeps the name as typed.
        if (!ResolveHost(host, nullptr, &error)) return error;
        return "";
      },
      "HOST:PORT");
}

CLI::Validator ProgramCommandLine::HttpUrl() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const std::string scheme = "http://";
        // rfind from position 0 is a prefix test; without the scheme `rest` stays empty and is
        // refused below.
        std::string rest = value.rfind(scheme, 0) == 0 ? value.substr(scheme.size()) : "";
        if (!rest.empty() && rest.back() == '/') rest.pop_back();
        std::string host, error;
        std::uint16_t port = 0;
        if (rest.empty() || rest.find('/') != std::string::npos || !SplitHostPort(rest, &host, &port)) {
          return "wants http://HOST:PORT, got '" + value + "'";
        }
        if (!ResolveHost(host, nullptr, &error)) return error;
        return "";
      },
      "http://HOST:PORT");
}

CLI::Validator ProgramCommandLine::Positive() {
  // Zero itself is refused here, unlike in NonNegative.
  return NumberFrom(0, false, "a number above 0");
}

CLI::Validator ProgramCommandLine::NonNegative() {
  return NumberFrom(0, true, "a number, 0 or more");
}

}  // namespace engine::log
