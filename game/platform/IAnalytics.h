#pragma once
// IAnalytics: custom analytics events: a name ("Rating.Yes") and one "body" text ("" when there is nothing to
// say).

#include <string>

namespace game {

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void SendEvent(const std::string& eventId, const std::string& body) = 0;
};

}  // namespace game
