#pragma once
// DescriptionAttributeViewController: one line of the attributes popup's description list: the attribute's
// name in bold and the multiplier its level gives.

#include "engine/core/Component.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "game/cloud/GameAttributesConfig.h"
#include "game/ui/Vocabulary.h"

#include <string>

namespace game {

class DescriptionAttributeViewController : public engine::Component {
 public:
  static void Fields(engine::FieldVisitor& f, DescriptionAttributeViewController& c) { f("View", c.View); }

  void Construct(Vocabulary& vocabulary, GameAttributesConfig* catalogue) {
    _vocabulary = &vocabulary;
    _catalogue = catalogue;
  }
  void UpdateView(const AttributeData& data, float value);

  // A float in its shortest general form: 1, 1.25, 0.001.
  static std::string ShortFloat(float value);

  engine::Handle<engine::Text> View;

 private:
  Vocabulary* _vocabulary = nullptr;
  GameAttributesConfig* _catalogue = nullptr;
};

}  // namespace game
