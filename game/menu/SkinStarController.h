#pragma once
// SkinStarController: the three star lines of the skin chooser, three pictures each; a line with value n
// lights its first n stars.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

namespace game {

class SkinStarController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, SkinStarController& c) {
    f("on", c.On);
    f("off", c.Off);
    f("OnColor", c.OnColor);
    f("OffColor", c.OffColor);
    f("Line0", c.Line0);
    f("Line1", c.Line1);
    f("Line2", c.Line2);
  }

  void SetLine0(int value) { SetLine(Line0, value); }
  void SetLine1(int value) { SetLine(Line1, value); }
  void SetLine2(int value) { SetLine(Line2, value); }
  // Lit stars of a line.
  static int Lit(const std::vector<engine::Handle<engine::Image>>& line, const std::string& on);

  std::string On;  // pictures; "" draws the colours alone
  std::string Off;
  engine::Color OnColor{0.95f, 0.66f, 0.23f, 1.0f};
  engine::Color OffColor{0.2f, 0.25f, 0.32f, 1.0f};
  std::vector<engine::Handle<engine::Image>> Line0;
  std::vector<engine::Handle<engine::Image>> Line1;
  std::vector<engine::Handle<engine::Image>> Line2;

 private:
  void SetLine(std::vector<engine::Handle<engine::Image>>& line, int value);
};

}  // namespace game
