#pragma once
// IApplicationFacts: what the platform knows of the application: its identifier, and opening an address.

#include <string>

namespace game {

class IApplicationFacts {
 public:
  virtual ~IApplicationFacts() = default;
  // The platform's package name of the application.
  virtual std::string Identifier() const = 0;
  // Hands the address to the system's handler for it.
  virtual void OpenUrl(const std::string& url) = 0;
  // Whether the engine keeps running while the application is in the background.
  virtual void SetRunInBackground(bool run) = 0;
};

}  // namespace game
