/*
 * Replaces the 3D view: the old one is destroyed before the new template is instantiated under
 * this object.
 */
#include "game/menu/Change3DAvatarViewController.h"

#include "game/cloud/PlayerConfig.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace game {

void Change3DAvatarViewController::SetView(const std::string& path) {
  if (auto* old = _view.Get()) GetWorld().Destroy(*old);
  // Cleared before anything can fail, so after a missing template View() gives null rather than
  // the old view.
  _view = {};
  if (!_container) return;
  engine::InstantiateOptions options;
  options.parent = &GetGameObject().GetTransform();
  engine::GameObject* view = _container->InstantiateTemplate(path, options);
  if (!view) {
    engine::log::Warning("Change3DAvatarViewController: no 3D view {}", path);
    return;
  }
  // Without a player configuration the view keeps the position from its template.
  if (auto config = _staticDataHolder->GetConfig<PlayerConfig>()) {
    const auto& at = config->SkinView3dPosition;
    view->GetTransform().SetLocalPosition({at.x, at.y, at.z});
  }
  _view = engine::ObjectHandle(*view);
}

}  // namespace game
