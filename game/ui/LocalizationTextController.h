#pragma once
// LocalizationTextController: gives the label on its object the localised text of IDS, once, when its
// dependencies are injected; later changes of the table do not reach the label.

#include "game/ui/Vocabulary.h"

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class LocalizationTextController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, LocalizationTextController& c) { f("IDS", c.IDS); }

  void Construct(Vocabulary& vocabulary);

  std::string IDS;

 private:
  Vocabulary* _vocabulary = nullptr;
  engine::Text* _text = nullptr;
};

}  // namespace game
