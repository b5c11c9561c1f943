/*
 * Writes the vocabulary's text for IDS into the label on the same object, or logs a warning if
 * there is none; IDS is read during Construct, so it must be filled before that.
 */
#include "game/ui/LocalizationTextController.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace game {

void LocalizationTextController::Construct(Vocabulary& vocabulary) {
  _vocabulary = &vocabulary;
  _text = GetComponent<engine::Text>();
  if (!_text) {
    engine::log::Warning("LocalizationTextController: {} has no label for {}", GetGameObject().Name(), IDS);
    return;
  }
  _text->SetText(vocabulary.Get(IDS));
}

}  // namespace game
