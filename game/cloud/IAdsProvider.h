#pragma once
// IAdsProvider: the source of video adverts, by placement: whether one is ready, and showing it with the
// outcome reported once.

#include <functional>
#include <string>
#include <string_view>

namespace game {

enum class AdShowResult { Failed, Skipped, Finished };

// "Failed", "Skipped" or "Finished".
std::string_view AdShowResultName(AdShowResult result);

class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  // The placement of adverts shown by themselves between screens.
  virtual std::string DefaultPlacement() const = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  // Shows the placement's advert; `done` runs once with the outcome (Failed at once when none can show).
  virtual void Show(const std::string& placement, std::function<void(AdShowResult)> done) = 0;
};

}  // namespace game
