/*
 * Writes one attribute line, taking the label from the vocabulary through the catalogue entry;
 * without a catalogue, an entry or a vocabulary the raw Type is shown instead.
 */
#include "game/menu/DescriptionAttributeViewController.h"

#include "game/cloud/AttributeData.h"
#include "game/cloud/GameAttributesConfig.h"
#include "game/ui/CompositeFormat.h"
#include "game/ui/Vocabulary.h"

#include <charconv>

namespace game {

void DescriptionAttributeViewController::UpdateView(const AttributeData& data, float value) {
  if (!View) return;
  const GameAttributeData* shown = _catalogue ? _catalogue->GetData(data) : nullptr;
  std::string name = shown && _vocabulary ? _vocabulary->Get(shown->NameIds) : data.Type;
  View->SetText(CompositeFormat("<b>{0}</b>: {1}", {name, ShortFloat(value)}));
}

std::string DescriptionAttributeViewController::ShortFloat(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars adds no terminator, so the text is built from the written range: 1.25f gives "1.25".
  if (error != std::errc{}) return "0";
  return std::string(buffer, end);
}

}  // namespace game
