#pragma once
// PlayerSkin: one skin of the skin chooser: art, texts, gold price and its three star ratings.

#include <string>
#include <string_view>

#include "game/cloud/ConfigColor.h"

namespace game {

struct PlayerSkin {
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.PlayerSkin";

  std::string Image;   // picture resource
  std::string View3d;  // 3D view template resource
  ConfigColor Color;   // tint of the picture
  std::string Title;
  std::string Description;  // "<br>" stands for a line break
  int Price = 0;            // gold; above 0 the skin starts locked
  int StarLine0 = 0;
  int StarLine1 = 0;
  int StarLine2 = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Image", r.Image);
    v("View3d", r.View3d);
    v("Color", r.Color);
    v("Title", r.Title);
    v("Description", r.Description);
    v("Price", r.Price);
    v("StarLine0", r.StarLine0);
    v("StarLine1", r.StarLine1);
    v("StarLine2", r.StarLine2);
  }
};

}  // namespace game
