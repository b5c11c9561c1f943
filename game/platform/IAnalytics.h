#pragma once
// IAnalytics: custom analytics events with a name ("Rating.Yes") and a body of named values.

#include <map>
#include <string>

namespace game {

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void SendEvent(const std::string& eventId, const std::map<std::string, std::string>& body = {}) = 0;
};

}  // namespace game
