/*
 * Steps through the configured skins by an index, Actual, and redraws everything in UpdateSkin.
 * OnCreated loads the configuration and picks the worn skin; Start draws it. Redrawing also has an
 * effect on the player's record: an unlocked skin that differs from the worn one is written there
 * and a save is requested. Without configuration or record the chooser stays inert.
 */
#include "game/menu/ChooseSkinController.h"

#include "game/base/CloudSignal.h"
#include "game/menu/BlockSkinButtonController.h"

#include "engine/core/GameObject.h"

#include <string>
#include <string_view>

namespace game {
namespace {

// Turns each literal <br> into a newline: "a<br>b" becomes three characters, a, newline, b. The
// match is exact, so "<BR>" or "<br/>" stays as text. Near the end substr returns a shorter piece,
// which simply does not match.
std::string WithLineBreaks(std::string_view text) {
  constexpr std::string_view kBreak = "<br>";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, kBreak.size()) == kBreak) {
      out.push_back('\n');
      at += kBreak.size();
    } else {
      out.push_back(text[at++]);
    }
  }
  return out;
}

}  // namespace

void ChooseSkinController::OnCreated() {
  _config = _staticDataHolder ? _staticDataHolder->GetConfig<PlayerConfig>() : nullptr;
  if (!_config || !_record) return;
  // Starting at the worn skin means the first draw finds nothing to change and requests no save.
  Actual = _record->Skin.Value();
  if (auto* picture = Picture.Get()) picture->GetGameObject().SetActive(!_config->SkinView3d);
  if (auto* picture3d = Picture3d.Get()) picture3d->SetActive(_config->SkinView3d);
  if (auto* holder = View3dHolder.Get()) holder->GetGameObject().SetActive(_config->SkinView3d);
  if (Line0) Line0->SetText(_config->StartDescription0);
  if (Line1) Line1->SetText(_config->StartDescription1);
  if (Line2) Line2->SetText(_config->StartDescription2);
  if (Left) _left = Left->AddClickListener([this] { ShowLeft(); });
  if (Right) _right = Right->AddClickListener([this] { ShowRight(); });
}

void ChooseSkinController::Start() {
  if (_config && _record) UpdateSkin();
}

void ChooseSkinController::OnDestroyed() {
  _left.Reset();
  _right.Reset();
}

void ChooseSkinController::ShowLeft() {
  if (Count() == 0) return;
  // Wraps at the ends: with 4 skins, left of 0 is 3 and, in ShowRight, right of 3 is 0. The check
  // for an empty list above keeps the index from becoming -1.
  Actual = Actual <= 0 ? Count() - 1 : Actual - 1;
  UpdateSkin();
}

void ChooseSkinController::ShowRight() {
  if (Count() == 0) return;
  Actual = Actual >= Count() - 1 ? 0 : Actual + 1;
  UpdateSkin();
}

const PlayerSkin* ChooseSkinController::SkinOnShow() const {
  if (Actual < 0 || Actual >= Count()) return nullptr;
  return &_config->Skins[Actual];
}

bool ChooseSkinController::Locked(int index) const {
  if (!_record) return false;
  const auto& blocks = _record->SkinBlock;
  // An index outside the list counts as unlocked, so skins beyond the end of a short list can be
  // worn without paying.
  return index >= 0 && index < static_cast<int>(blocks.size()) && blocks[index];
}

void ChooseSkinController::UpdateSkin() {
  const PlayerSkin* skin = SkinOnShow();
  if (!skin || !_record) return;
  auto* buy = BuyButton.Get();
  // A locked skin is only displayed; the record keeps the one worn before.
  if (Locked(Actual)) {
    if (buy) {
      buy->GetGameObject().SetActive(true);
      if (buy->Cost) buy->Cost->SetText(std::to_string(skin->Price));
    }
  } else {
    if (buy) buy->GetGameObject().SetActive(false);
    // Redrawing the skin already worn must not fire another save.
    if (_record->Skin.Value() != Actual) {
      _record->Skin.SetValue(Actual);
      _signalBus->Fire(CloudSignal::SendPlayerGamestateSignal{.Force = false});
    }
  }
  // One configuration switch selects the 3D view or the flat picture, the same one that set their
  // visibility in OnCreated.
  if (_config->SkinView3d) {
    if (auto* holder = View3dHolder.Get()) holder->SetView(skin->View3d);
  } else if (auto* picture = Picture.Get()) {
    picture->sprite = skin->Image;
    picture->color = {skin->Color.r, skin->Color.g, skin->Color.b, skin->Color.a};
  }
  if (Title) Title->SetText(skin->Title);
  if (Description) Description->SetText(WithLineBreaks(skin->Description));
  if (auto* stars = Stars.Get()) {
    stars->SetLine0(skin->StarLine0);
    stars->SetLine1(skin->StarLine1);
    stars->SetLine2(skin->StarLine2);
  }
}

}  // namespace game
