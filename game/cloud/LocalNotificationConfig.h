/*
 * Two strings and a whole number, carried to and from JSON by one Fields list.
 */
#pragma once
// LocalNotificationConfig: text and delay of the reminder notification.

#include <string>

#include "game/cloud/ConfigRecord.h"

namespace game {

class LocalNotificationConfig : public ConfigRecord {
 public:
  static constexpr std::string_view kTypeName = "CoreEngine.Scripts.Configs.LocalNotificationConfig";

  std::string Title;
  std::string Message;
  // Whole hours only: the reader throws on 1.5, and an absent member leaves 0.
  int DelayInHours = 0;

  template <typename V, typename Self>
  static void Fields(V& v, Self& r) {
    v("Title", r.Title);
    v("Message", r.Message);
    v("DelayInHours", r.DelayInHours);
  }
};

}  // namespace game
