/*
 * Describes one configuration record whose Fields list gives the JSON name of each member.
 */
#pragma once
// ConnectionConfig: version texts and the player-record send delay, from the title configuration.

#include <string>

#include "game/cloud/ConfigRecord.h"

namespace game {

class ConnectionConfig : public ConfigRecord {
 public:
  // Has to equal the part of the "_type" tag before the comma, otherwise the registry does not
  // recognise the record.
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.ConnectionConfig";

  std::string ConnectUsingSettings;
  bool ShouldUpdateToNewVersion = false;
  float DelaySendPlayerGamestate = 0;
  std::string ShopVersion;

  // Self is a template parameter so that one list can serve both const and mutable records.
  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("ConnectUsingSettings", r.ConnectUsingSettings);
    v("ShouldUpdateToNewVersion", r.ShouldUpdateToNewVersion);
    v("DelaySendPlayerGamestate", r.DelaySendPlayerGamestate);
    v("ShopVersion", r.ShopVersion);
  }
};

}  // namespace game
